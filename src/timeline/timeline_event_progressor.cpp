#include "timeline/timeline_event_progressor.hpp"

namespace sumfire::timeline {

float BaseTimelineEventProgressor::CompletionNormalized() const {
  if (_goalValue == 0) return 0.0f;
  return static_cast<float>(_currentValue) / static_cast<float>(_goalValue);
}

void BaseTimelineEventProgressor::UpdateValue(std::int32_t value) {
  // A handler may end the event that owns this progressor and so drop the last reference.
  std::shared_ptr<BaseTimelineEventProgressor> keepAlive = weak_from_this().lock();
  const std::int32_t oldValue = _currentValue;
  _currentValue = value;
  _progressorValueUpdatedEvent.Raise(this, oldValue);
  if (_currentValue >= _goalValue) {
    if (!_isGoalMatched) {
      _isGoalMatched = true;
      _goalMatchedEvent.Raise(this);
    }
  } else if (_isGoalMatched) {
    _isGoalMatched = false;
    _goalUnmatchedEvent.Raise(this);
  }
}

}  // namespace sumfire::timeline
