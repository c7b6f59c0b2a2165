/*
 * Builds a timeline event's data object from its XML element. The concrete parser runs first and
 * supplies the object and the event class; the shared children are then added to that object in
 * document order. Missing or unreadable attributes fall back to defaults, while a concrete parser
 * that returns no data raises an exception.
 */
#include "timeline/timeline_event_data_parser.hpp"

#include <cstring>

#include "data/database/text_utils.hpp"
#include "engine/core/random.hpp"
#include "timeline/timeline_internal_globals.hpp"
#include "timeline/xml_to_timeline.hpp"

namespace sumfire::timeline {
namespace xml {
std::optional<bool> ParseTruthValue(std::string_view text) {
  return data::ParseBool(text);
}

std::optional<int> ParseInteger(std::string_view text) {
  return data::ParseInt32(text);
}

// Walks depth first without recursion, climbing through parents when a branch has no further
// sibling. For <a>x<b>y</b>z</a> it takes x, goes down to y, climbs to b, moves on to z and
// returns "xyz".
std::string InnerText(const pugi::xml_node& node) {
  std::string text;
  if (!node) return text;
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
  // Iterative walk: deeply nested input must not exhaust the stack.
  pugi::xml_node current = node.first_child();
  while (current) {
    if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
      text += current.value();
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current && current != node && !current.next_sibling()) current = current.parent();
    // Back at the start node the walk must stop, or it would go on into that node's own siblings.
    if (!current || current == node) break;
    current = current.next_sibling();
  }
  return text;
}

}  // namespace xml

namespace {

using G = TimelineInternalGlobals;

bool NameIs(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

void ReadSetKey(const pugi::xml_node& node, BaseTimelineEventData& data) {
  const std::string key = xml::InnerText(node);
  const pugi::xml_attribute typeAttribute =
      node.attribute(G::ATTRIBUTE_EVENT_INTERNAL_DATA_SET_KEY_TYPE);
  // Only the exact end constant selects the end list; a missing or different type means the key is
  // set at the start.
  const bool atEnd =
      typeAttribute &&
      std::strcmp(typeAttribute.value(), G::CONST_EVENT_INTERNAL_DATA_SET_KEY_TYPE_END) == 0;
  bool value = true;
  const pugi::xml_attribute valueAttribute =
      node.attribute(G::ATTRIBUTE_EVENT_INTERNAL_DATA_SET_KEY_VALUE);
  if (valueAttribute) {
    if (std::strcmp(valueAttribute.value(), G::CONST_EVENT_INTERNAL_DATA_SET_KEY_VALUE_RANDOM) ==
        0) {
      // Drawn once while parsing, so the value stays fixed in this data object.
      value = engine::Random::Range(0, 2) == 1;
    } else {
      // Unreadable text counts as true here, the same as a missing attribute.
      value = xml::ParseTruthValue(valueAttribute.value()).value_or(true);
    }
  }
  if (atEnd) {
    data.AddKeyToSetAtEndEvent(key, value);
  } else {
    data.AddKeyToSetAtStartEvent(key, value);
  }
}

EventProgressorData ReadProgressor(const pugi::xml_node& node) {
  EventProgressorData progressor = EventProgressorData::Default(xml::InnerText(node));
  const pugi::xml_attribute endType =
      node.attribute(G::ATTRIBUTE_EVENT_INTERNAL_DATA_PROGRESSOR_EVENT_END_TYPE);
  if (endType && std::strcmp(endType.value(),
                             G::CONST_EVENT_INTERNAL_DATA_PROGRESSOR_EVENT_END_TYPE_NONE) == 0) {
    progressor.EndEventType = EventEndType::None;
  } else if (endType &&
             std::strcmp(endType.value(),
                         G::CONST_EVENT_INTERNAL_DATA_PROGRESSOR_EVENT_END_TYPE_AT_VALUE) == 0) {
    progressor.EndEventType = EventEndType::AtHitValue;
  } else {
    // A missing or unknown end type ends the event at the goal.
    progressor.EndEventType = EventEndType::AtGoalReach;
  }
  const pugi::xml_attribute setKey =
      node.attribute(G::ATTRIBUTE_EVENT_INTERNAL_DATA_PROGRESSOR_SET_KEY);
  if (setKey) {
    const pugi::xml_attribute keyValue =
        node.attribute(G::ATTRIBUTE_EVENT_INTERNAL_DATA_PROGRESSOR_KEY_VALUE);
    // Without a value attribute the key is set to true, but unreadable text gives false, unlike in
    // ReadSetKey.
    const bool value = keyValue ? xml::ParseTruthValue(keyValue.value()).value_or(false) : true;
    progressor.KeyValuePairToSet = {setKey.value(), value};
  }
  const pugi::xml_attribute atValue =
      node.attribute(G::ATTRIBUTE_EVENT_INTERNAL_DATA_PROGRESSOR_AT_VALUE);
  // Without this attribute the key waits for the goal, as Default set it; text that is not an
  // integer gives 0, so the key is then set when the progressor's value becomes 0.
  if (atValue) progressor.ValueToSetKeyAt = xml::ParseInteger(atValue.value()).value_or(0);
  const pugi::xml_attribute optional =
      node.attribute(G::ATTRIBUTE_EVENT_INTERNAL_DATA_PROGRESSOR_VALUE);
  if (optional) progressor.OptionalStringValue = optional.value();
  return progressor;
}

}  // namespace

std::shared_ptr<BaseTimelineEventData> BaseTimelineEventDataParser::ParseFromXmlDataNode(
    const pugi::xml_node& xmlDataNode, TimelineEventType& timelineEventType) {
  // Must come first, since the loop below adds to the object it returns; the event class goes back
  // to the caller through the reference.
  std::shared_ptr<BaseTimelineEventData> data =
      ParseFromXmlSpecificDataNode(xmlDataNode, timelineEventType);
  if (!data) throw TimelineXmlException("The data parser of the event gave no event data");
  for (pugi::xml_node child = xmlDataNode.first_child(); child; child = child.next_sibling()) {
    // Names must match exactly, and other children are skipped because they may belong to the
    // concrete parser. Repeated keys and progressors accumulate, while a repeated ending type
    // replaces the one before.
    if (NameIs(child, G::NODE_EVENT_INTERNAL_DATA_SET_KEY)) {
      ReadSetKey(child, *data);
    } else if (NameIs(child, G::NODE_EVENT_INTERNAL_DATA_PROGRESSOR)) {
      data->AddEventProgressorData(ReadProgressor(child));
    } else if (NameIs(child, G::NODE_EVENT_INTERNAL_DATA_ENDING_TYPE)) {
      data->SetEndingType(xml::InnerText(child));
    }
  }
  return data;
}

}  // namespace sumfire::timeline
