#pragma once
// The shared key state of a timeline, and the read-only view of a timeline that events and
// their owners see.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sumfire::timeline {

class ITimelineEvent;
template <typename T>
class TimelineEventSlot;
template <typename T>
class IReadableTimeline;
template <typename T>
class TimelineState;

class ITimelineState {
 public:
  virtual ~ITimelineState() = default;
  virtual void ResetState() = 0;
  virtual bool GetKey(const std::string& key) const = 0;
  virtual void SetKey(const std::string& key, bool value) = 0;
};

namespace detail {
// Where a timeline state finds its timeline. The timeline clears it when it goes away, so a
// state (or an event holding one) that outlives its timeline sees none instead of a dangling
// reference.
template <typename T>
struct TimelineAnchor {
  IReadableTimeline<T>* timeline = nullptr;
};
}  // namespace detail

template <typename T>
class IReadableTimeline {
 public:
  virtual ~IReadableTimeline() = default;
  virtual T* Game() const = 0;
  virtual timeline::TimelineState<T> TimelineState() const = 0;
  virtual int TimelinePosition() const = 0;
  virtual std::shared_ptr<ITimelineEvent> CurrentEvent() const = 0;
  virtual std::shared_ptr<TimelineEventSlot<T>> CurrentEventSlot() const = 0;
  virtual std::vector<std::shared_ptr<TimelineEventSlot<T>>> EventSlots() const = 0;
};

// A small value: every copy refers to the same key map, so keys set by one event are seen by
// the timeline and by every later event.
template <typename T>
class TimelineState final : public ITimelineState {
 public:
  // A state of its own, not attached to a timeline.
  TimelineState()
      : _anchor(std::make_shared<detail::TimelineAnchor<T>>()),
        _timelineKeys(std::make_shared<std::map<std::string, bool>>()) {}
  explicit TimelineState(std::shared_ptr<detail::TimelineAnchor<T>> anchor)
      : _anchor(std::move(anchor)),
        _timelineKeys(std::make_shared<std::map<std::string, bool>>()) {}

  // The timeline this state belongs to; none once that timeline is gone.
  IReadableTimeline<T>* Timeline() const { return _anchor ? _anchor->timeline : nullptr; }

  void ResetState() override { _timelineKeys->clear(); }
  // False for a key that was never set.
  bool GetKey(const std::string& key) const override {
    auto it = _timelineKeys->find(key);
    return it != _timelineKeys->end() && it->second;
  }
  void SetKey(const std::string& key, bool value) override { (*_timelineKeys)[key] = value; }

  // Whether both refer to the same key map.
  bool SharesKeysWith(const TimelineState& other) const {
    return _timelineKeys == other._timelineKeys;
  }

 private:
  std::shared_ptr<detail::TimelineAnchor<T>> _anchor;
  std::shared_ptr<std::map<std::string, bool>> _timelineKeys;
};

}  // namespace sumfire::timeline
