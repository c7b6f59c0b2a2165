#pragma once
// A counter with a goal that a timeline event watches (kills, hits, ...). Concrete progressors
// watch the game between StartProgressor and EndProgressor and call UpdateValue.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/event.hpp"

namespace sumfire::timeline {

class BaseTimelineEventProgressor
    : public std::enable_shared_from_this<BaseTimelineEventProgressor> {
 public:
  explicit BaseTimelineEventProgressor(std::int32_t goalValue) : _goalValue(goalValue) {}
  virtual ~BaseTimelineEventProgressor() = default;
  BaseTimelineEventProgressor(const BaseTimelineEventProgressor&) = delete;
  BaseTimelineEventProgressor& operator=(const BaseTimelineEventProgressor&) = delete;

  engine::Event<BaseTimelineEventProgressor*>& GoalMatchedEvent() { return _goalMatchedEvent; }
  // (progressor, old value)
  engine::Event<BaseTimelineEventProgressor*, std::int32_t>& ProgressorValueUpdatedEvent() {
    return _progressorValueUpdatedEvent;
  }
  engine::Event<BaseTimelineEventProgressor*>& GoalUnmatchedEvent() { return _goalUnmatchedEvent; }

  virtual std::string ProgressorName() const = 0;
  virtual void StartProgressor(const std::string& optionalValueStrings) = 0;
  virtual void EndProgressor() = 0;

  bool IsGoalMatched() const { return _isGoalMatched; }
  std::int32_t GoalValue() const { return _goalValue; }
  std::int32_t CurrentValue() const { return _currentValue; }
  // CurrentValue / GoalValue; 0 when the goal is 0.
  float CompletionNormalized() const;

  // Stores the value, raises ProgressorValueUpdatedEvent, then compares the value (as the
  // handlers left it) with the goal and raises GoalMatchedEvent / GoalUnmatchedEvent on a change.
  void UpdateValue(std::int32_t value);

 private:
  engine::EventSource<BaseTimelineEventProgressor*> _goalMatchedEvent;
  engine::EventSource<BaseTimelineEventProgressor*, std::int32_t> _progressorValueUpdatedEvent;
  engine::EventSource<BaseTimelineEventProgressor*> _goalUnmatchedEvent;
  bool _isGoalMatched = false;
  std::int32_t _goalValue;
  std::int32_t _currentValue = 0;
};

}  // namespace sumfire::timeline
