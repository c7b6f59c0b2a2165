/*
 * Walks a timeline document from the root down to single event cases and returns untyped slots,
 * which the header's templates turn into a typed timeline. ParseSlots hands each event element to
 * ParseEventNode, which reads its default and condition cases through ParseNodeToPotentialEvent;
 * there the caller's getter picks the parser for the case's data. Unknown elements are skipped at
 * each of these levels. Problems are thrown as TimelineXmlException, and ParseSlots adds the
 * event's index, so one bad event rejects the whole text.
 */
#include "timeline/xml_to_timeline.hpp"

#include <cstring>

#include "timeline/timeline_internal_globals.hpp"

namespace sumfire::timeline {
namespace {

using G = TimelineInternalGlobals;

// The type check keeps out text and other non-element nodes; a null node also gives false.
bool NameIs(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// A missing value attribute and one that ParseTruthValue cannot read both mean true. Keys keep
// document order, and repeated keys are all kept.
std::vector<TimelineKeyValue> ReadConditionKeys(const pugi::xml_node& conditionNode) {
  std::vector<TimelineKeyValue> conditions;
  for (pugi::xml_node child = conditionNode.first_child(); child; child = child.next_sibling()) {
    if (!NameIs(child, G::NODE_EVENT_CONDITION_KEY)) continue;
    bool expected = true;
    const pugi::xml_attribute value = child.attribute(G::ATTRIBUTE_EVENT_CONDITION_KEY_VALUE);
    if (value) expected = xml::ParseTruthValue(value.value()).value_or(true);
    conditions.emplace_back(xml::InnerText(child), expected);
  }
  return conditions;
}

}  // namespace

std::unique_ptr<pugi::xml_document> XmlToTimeline::LoadDocument(std::string_view xmlString) {
  // Checked before any parsing work. A text of exactly 4194304 bytes is still accepted; one byte
  // more is refused.
  if (xmlString.size() > MAX_XML_BYTES) {
    throw TimelineXmlException("Timeline XML of " + std::to_string(xmlString.size()) +
                               " bytes is larger than the limit of " +
                               std::to_string(MAX_XML_BYTES) + " bytes");
  }
  // The caller must keep this document for as long as it uses nodes from it. The input text may go
  // sooner, because load_buffer parses its own copy.
  auto document = std::make_unique<pugi::xml_document>();
  // The default options: no document type processing, only the predefined entities and
  // character references are expanded; nothing outside the text is ever read.
  const pugi::xml_parse_result result = document->load_buffer(
      xmlString.data(), xmlString.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    throw TimelineXmlException(std::string("Timeline XML could not be read: ") +
                               result.description() + " at offset " +
                               std::to_string(result.offset));
  }
  return document;
}

// The type and data elements may come in either order, so the data node is only remembered in the
// loop and parsed after it. If either element is repeated, the last one counts.
PotentialEvent XmlToTimeline::ParseNodeToPotentialEvent(
    const pugi::xml_node& eventCaseNode, const DataParserGetter& getDataParserForTypeMethod) {
  std::string typeName = G::CONST_EVENT_INTERNAL_DATA_TYPE_NONE_FOUND;
  std::shared_ptr<BaseTimelineEventDataParser> parser;
  pugi::xml_node dataNode;
  for (pugi::xml_node child = eventCaseNode.first_child(); child; child = child.next_sibling()) {
    if (NameIs(child, G::NODE_EVENT_INTERNAL_TYPE)) {
      typeName = xml::InnerText(child);
      // An empty getter is treated like an unknown type; calling it would throw
      // std::bad_function_call instead of the reader's own message.
      parser = getDataParserForTypeMethod ? getDataParserForTypeMethod(typeName) : nullptr;
    } else if (NameIs(child, G::NODE_EVENT_INTERNAL_DATA)) {
      dataNode = child;
    }
  }
  // Tested before the parser, so a case lacking both data and a known type reports the missing
  // data.
  if (!dataNode) throw TimelineXmlException("No data node given to the event");
  if (!parser) throw TimelineXmlException("No data parser found for the event type " + typeName);
  TimelineEventType eventType;
  // The parser fills eventType through the reference, so it must run before Create.
  std::shared_ptr<BaseTimelineEventData> data = parser->ParseFromXmlDataNode(dataNode, eventType);
  return PotentialEvent::Create(std::move(eventType), std::move(data));
}

// The default case must come before the conditions and appear once. Conditional cases keep their
// document order.
XmlToTimeline::ParsedSlot XmlToTimeline::ParseEventNode(
    const pugi::xml_node& eventNode, const DataParserGetter& getDataParserForTypeMethod) {
  ParsedSlot slot;
  // Needed because an unfilled defaultEvent in the slot is not otherwise told apart from a parsed
  // one.
  bool hasSlot = false;
  for (pugi::xml_node child = eventNode.first_child(); child; child = child.next_sibling()) {
    if (NameIs(child, G::NODE_EVENT_DEFAULT)) {
      if (hasSlot) throw TimelineXmlException("Event may only have 1 default node.");
      slot.defaultEvent = ParseNodeToPotentialEvent(child, getDataParserForTypeMethod);
      hasSlot = true;
    } else if (NameIs(child, G::NODE_EVENT_CONDITION)) {
      if (!hasSlot) throw TimelineXmlException("Condition Event came before Default event.");
      // Keys are read before the case itself, so a condition without keys is reported ahead of
      // errors in its type or data.
      std::vector<TimelineKeyValue> conditions = ReadConditionKeys(child);
      if (conditions.empty())
        throw TimelineXmlException("Condition Event given without conditionKey nodes.");
      slot.conditionalEvents.push_back(ConditionalPotentialEventData{
          ParseNodeToPotentialEvent(child, getDataParserForTypeMethod), std::move(conditions)});
    }
  }
  if (!hasSlot) {
    throw TimelineXmlException(
        "Timeline could not add event due to it not having a default nor condition tags.");
  }
  return slot;
}

std::vector<XmlToTimeline::ParsedSlot> XmlToTimeline::ParseSlots(
    const pugi::xml_node& root, const DataParserGetter& getDataParserForTypeMethod) {
  std::vector<ParsedSlot> slots;
  // Counts event elements only, from zero: with children event, note, event, a failure in the last
  // one reports "Event number 1".
  int index = 0;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (!NameIs(child, G::NODE_EVENT)) continue;
    // Catches std::exception, so errors thrown by event-specific parsers also reach the caller as
    // TimelineXmlException.
    try {
      slots.push_back(ParseEventNode(child, getDataParserForTypeMethod));
    } catch (const std::exception& e) {
      throw TimelineXmlException(std::string(e.what()) + ". Event number " + std::to_string(index));
    }
    ++index;
  }
  return slots;
}

}  // namespace sumfire::timeline
