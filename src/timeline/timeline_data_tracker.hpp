/*
 * Turns frame ticks into time records, one for each timeline event that starts. Three
 * subscriptions made in the constructor drive it: a start opens a record, ticks add to it, and the
 * deactivation of the same event closes it. They share the tracked event, which is held weakly, as
 * are the timeline and the timekeeper, so measuring keeps none of them alive.
 */
#pragma once
// A data tracker that measures the time spent in each event of a timeline, on the scene's
// frame clock (paused time does not count).

#include <memory>

#include "engine/core/event.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/data_tracker.hpp"
#include "timeline/timeline.hpp"

namespace sumfire {

// Measures the time spent in each event of a timeline (paused time does not count).
template <typename T>
class TimelineDataTracker : public BaseDataTracker<TimelineEventTrackData> {
 public:
  using EventArg = const std::shared_ptr<timeline::IReadableTimelineEvent>&;

  TimelineDataTracker(const std::shared_ptr<timeline::Timeline<T>>& timeline,
                      const std::shared_ptr<TimekeeperModel>& timekeeperModel)
      : _timeline(timeline), _timekeeperModel(timekeeperModel) {
    // Either pointer may be null: without a timekeeper records open and close but gain no time,
    // and without a timeline no record opens.
    if (timekeeperModel) {
      _tickSubscription = timekeeperModel->ListenToFrameTick(
          Life(), [this](float deltaTime, float timeScale) { OnFrameTick(deltaTime, timeScale); });
    }
    if (timeline) {
      _startedSubscription = timeline->TimelineEventStartedEvent().Subscribe(
          Life(), [this](EventArg event) { OnEventStarted(event); });
      _deactivatedSubscription = timeline->TimelineEventDeactivatedEvent().Subscribe(
          Life(), [this](EventArg event) { OnEventDeactivated(event); });
    }
  }

  // The event being measured, or none.
  std::shared_ptr<timeline::IReadableTimelineEvent> CurrentEventTracking() const {
    return _currentEventTracking.lock();
  }

  void Clean() override {
    // Handlers go first, so no later tick or timeline event reaches a cleaned tracker.
    Unsubscribe();
    _currentEventTracking.reset();
    BaseDataTracker<TimelineEventTrackData>::Clean();
  }

 private:
  void Unsubscribe() {
    _tickSubscription.Reset();
    _startedSubscription.Reset();
    _deactivatedSubscription.Reset();
    _timekeeperModel.reset();
    _timeline.reset();
  }

  void OnEventStarted(EventArg event) {
    if (IsCleaned() || !event) return;
    _currentEventTracking = event;
    TimelineEventTrackData record;
    record.EventType = event->EventClass();
    StartTracking(record);
  }

  void OnFrameTick(float deltaTime, float timeScale) {
    // Expired covers both no tracked event and one destroyed in the meantime.
    if (IsCleaned() || _currentEventTracking.expired()) return;
    TimelineEventTrackData record = CurrentTrackingData();
    record.UnscaledTimeSpentInEvent += deltaTime;
    // The product is taken in float and then widened: a 0.02 tick at scale 0.5 adds 0.02 unscaled
    // and 0.01 scaled.
    record.ScaledTimeSpentInEvent += static_cast<double>(deltaTime * timeScale);
    SetCurrentTrackingData(record);
  }

  void OnEventDeactivated(EventArg event) {
    if (IsCleaned() || !event) return;
    // If B started before A was deactivated, A's deactivation must not close B's record.
    if (_currentEventTracking.lock() != event) return;
    _currentEventTracking.reset();
    EndCurrentTracking();
  }

  std::weak_ptr<timeline::Timeline<T>> _timeline;
  std::weak_ptr<TimekeeperModel> _timekeeperModel;
  std::weak_ptr<timeline::IReadableTimelineEvent> _currentEventTracking;
  engine::Subscription _tickSubscription;
  engine::Subscription _startedSubscription;
  engine::Subscription _deactivatedSubscription;
};

}  // namespace sumfire
