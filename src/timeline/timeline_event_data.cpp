/*
 * Fills the event data that a parser or other code builds up before an event is set up with it.
 */
#include "timeline/timeline_event_data.hpp"

namespace sumfire::timeline {

EventProgressorData EventProgressorData::Default(std::string name) {
  EventProgressorData data;
  data.ProgressorName = std::move(name);
  data.EndEventType = EventEndType::AtGoalReach;
  data.ValueToSetKeyAt = VALUE_AT_GOAL;
  data.KeyValuePairToSet = {};
  data.OptionalStringValue.clear();
  return data;
}

// Pairs are appended without a duplicate check; an event applies them in this order, so the last
// value given for a key is set last.
void BaseTimelineEventData::AddKeyToSetAtStartEvent(std::string key, bool value) {
  _keysToSetStartEvent.emplace_back(std::move(key), value);
}

void BaseTimelineEventData::AddKeyToSetAtEndEvent(std::string key, bool value) {
  _keysToSetEndEvent.emplace_back(std::move(key), value);
}

// Replaces any earlier ending type, and nullopt clears it.
void BaseTimelineEventData::SetEndingType(std::optional<std::string> endingType) {
  EndingType = std::move(endingType);
}

void BaseTimelineEventData::AddEventProgressorData(EventProgressorData data) {
  _eventProgressorData.push_back(std::move(data));
}

}  // namespace sumfire::timeline
