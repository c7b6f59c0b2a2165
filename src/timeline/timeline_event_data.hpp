#pragma once
// The data every timeline event is created with: keys to set when it starts and ends, the
// progressors it should create and the ending type handed to its ending effect.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sumfire::timeline {

enum class EventEndType : std::int32_t { None = -1, AtHitValue = 1, AtGoalReach = 2 };

using TimelineKeyValue = std::pair<std::string, bool>;

struct EventProgressorData {
  // The key of a progressor is set when the goal is reached instead of at a value.
  static constexpr std::int32_t VALUE_AT_GOAL = -1337;

  std::string ProgressorName;
  EventEndType EndEventType = EventEndType::AtGoalReach;
  std::int32_t ValueToSetKeyAt = VALUE_AT_GOAL;
  // An empty key sets nothing.
  TimelineKeyValue KeyValuePairToSet{};
  std::string OptionalStringValue;

  // That name, ending the event at its goal, no key, no optional value.
  static EventProgressorData Default(std::string name);

  bool operator==(const EventProgressorData&) const = default;
};

class BaseTimelineEventData {
 public:
  BaseTimelineEventData() = default;
  virtual ~BaseTimelineEventData() = default;

  // Passed to the event's ending effect; none when not given.
  std::optional<std::string> EndingType;

  std::vector<TimelineKeyValue> KeysToSetStartEvent() const { return _keysToSetStartEvent; }
  std::vector<TimelineKeyValue> KeysToSetEndEvent() const { return _keysToSetEndEvent; }
  void AddKeyToSetAtStartEvent(std::string key, bool value);
  void AddKeyToSetAtEndEvent(std::string key, bool value);
  void SetEndingType(std::optional<std::string> endingType);
  void AddEventProgressorData(EventProgressorData data);
  std::vector<EventProgressorData> GetAllEventProgressorData() const {
    return _eventProgressorData;
  }

 private:
  std::vector<TimelineKeyValue> _keysToSetStartEvent;
  std::vector<TimelineKeyValue> _keysToSetEndEvent;
  std::vector<EventProgressorData> _eventProgressorData;
};

}  // namespace sumfire::timeline
