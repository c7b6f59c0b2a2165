/*
 * Turns timeline XML into text lines by running the ordinary reader with a parser that accepts
 * whatever type name it meets. Each OutlineParser carries one type name into the OutlineEventData
 * it makes; the name has to travel there because all cases share the single event class
 * OutlineEvent. When the slots come back, Case turns each event's data into one line, using Keys
 * and Progressor for the parts. No timeline is built and no event runs.
 */
#include "timeline/timeline_outline.hpp"

#include <memory>

#include "engine/core/format.hpp"
#include "timeline/xml_to_timeline.hpp"

namespace sumfire::timeline {
namespace {

// Only fills the game parameter of the event template; no instance is needed.
struct OutlineGame {};
struct OutlineEventData final : BaseTimelineEventData {
  std::string typeName;
};
// Stands for every event class while outlining; never activated.
class OutlineEvent final : public BaseTimelineEvent<OutlineEventData, OutlineGame> {};

class OutlineParser final : public BaseTimelineEventDataParser {
 public:
  explicit OutlineParser(std::string typeName) : _typeName(std::move(typeName)) {}

 protected:
  // The node is left unread, so event-specific content is neither checked here nor shown in the
  // outline.
  std::shared_ptr<BaseTimelineEventData> ParseFromXmlSpecificDataNode(
      const pugi::xml_node&, TimelineEventType& type) override {
    auto data = std::make_shared<OutlineEventData>();
    data->typeName = _typeName;
    type = TimelineEventType::Of<OutlineEvent>();
    return data;
  }

 private:
  std::string _typeName;
};

// An empty list gives an empty string. Keys a (true) and b (false) give "a=true, b=false".
std::string Keys(const std::vector<TimelineKeyValue>& keys) {
  std::string text;
  for (const auto& [key, value] : keys) {
    if (!text.empty()) text += ", ";
    text += key + "=" + (value ? "true" : "false");
  }
  return text;
}

// Each switch case opens the parenthesis that the return closes, so a new EventEndType needs its
// own case. ValueToSetKeyAt serves both the ending and the key: name Kills, AtHitValue, value 5
// and key door=true give "Kills (ends the event at exactly 5; sets door=true at 5)", provided 5 is
// not VALUE_AT_GOAL.
std::string Progressor(const EventProgressorData& data) {
  std::string text = data.ProgressorName;
  switch (data.EndEventType) {
    case EventEndType::None:
      text += " (never ends the event";
      break;
    case EventEndType::AtHitValue:
      text += " (ends the event at exactly " + std::to_string(data.ValueToSetKeyAt);
      break;
    case EventEndType::AtGoalReach:
      text += " (ends the event at its goal";
      break;
  }
  if (!data.KeyValuePairToSet.first.empty()) {
    text += std::string("; sets ") + data.KeyValuePairToSet.first + "=" +
            (data.KeyValuePairToSet.second ? "true" : "false") + " ";
    text += data.ValueToSetKeyAt == EventProgressorData::VALUE_AT_GOAL
                ? std::string("at the goal")
                : "at " + std::to_string(data.ValueToSetKeyAt);
  }
  if (!data.OptionalStringValue.empty()) text += "; value \"" + data.OptionalStringValue + "\"";
  return text + ")";
}

std::string Case(const PotentialEvent& event) {
  // The cast is unchecked. It holds because the slots outlined here were parsed with a getter that
  // returns only OutlineParser.
  auto data = std::static_pointer_cast<OutlineEventData>(event.Data);
  std::string text = data->typeName;
  if (auto start = data->KeysToSetStartEvent(); !start.empty())
    text += "; start keys " + Keys(start);
  if (auto end = data->KeysToSetEndEvent(); !end.empty()) text += "; end keys " + Keys(end);
  for (const EventProgressorData& progressor : data->GetAllEventProgressorData())
    text += "; progressor " + Progressor(progressor);
  if (data->EndingType) text += "; ending type \"" + *data->EndingType + "\"";
  return text;
}

}  // namespace

std::vector<std::string> OutlineTimelineXml(std::string_view xmlString) {
  // Must stay alive while ParseSlots runs, since the nodes it walks point into this document.
  std::unique_ptr<pugi::xml_document> document = XmlToTimeline::LoadDocument(xmlString);
  // Never returns null, so the reader's missing-parser error can only come from a case without a
  // type element.
  const DataParserGetter anyType = [](const std::string& typeName) {
    return std::make_shared<OutlineParser>(typeName);
  };
  std::vector<std::string> lines;
  const std::vector<XmlToTimeline::ParsedSlot> slots =
      XmlToTimeline::ParseSlots(document->document_element(), anyType);
  // Each event element yields one slot or throws, so i matches the event number in the reader's
  // error messages.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    lines.push_back("event " + std::to_string(i) + ": " + Case(slots[i].defaultEvent));
    for (const ConditionalPotentialEventData& conditional : slots[i].conditionalEvents)
      lines.push_back("  when " + Keys(conditional.KeyConditions) + ": " +
                      Case(conditional.PotentialEvent));
  }
  return lines;
}

}  // namespace sumfire::timeline
