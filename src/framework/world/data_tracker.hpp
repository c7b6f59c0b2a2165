#pragma once
// Data trackers record one measurement record per tracked thing: the record under way is the
// current record, finished ones go to the history in order of finishing.
//
// After Clean a tracker is spent: it records nothing more, its history is empty and handlers
// still queued in a running raise are skipped.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/core/type.hpp"
#include "timeline/timeline.hpp"

namespace sumfire {

// Base of every record: whether the thing it measures is over.
struct ITrackData {
  bool IsFinished = false;
};

template <typename Data>
class BaseDataTracker {
  static_assert(std::is_base_of_v<ITrackData, Data>, "records are ITrackData values");

 public:
  BaseDataTracker() = default;
  BaseDataTracker(const BaseDataTracker&) = delete;
  BaseDataTracker& operator=(const BaseDataTracker&) = delete;
  virtual ~BaseDataTracker() = default;

  engine::Event<const Data&>& StartedTrackingEvent() { return _startedTrackingEvent; }
  engine::Event<const Data&>& EndedTrackingEvent() { return _endedTrackingEvent; }

  const Data& CurrentTrackingData() const { return _currentTrackingData; }
  // Before the first StartTracking this starts tracking. Afterwards an unfinished value over a
  // finished record starts anew, a finished value over an unfinished record is stored and
  // ended, and anything else is only stored.
  void SetCurrentTrackingData(Data value) {
    if (_cleaned) return;
    if (!_firstStart) {
      StartTracking(std::move(value));
      return;
    }
    if (!value.IsFinished && _currentTrackingData.IsFinished) {
      StartTracking(std::move(value));
    } else if (value.IsFinished && !_currentTrackingData.IsFinished) {
      _currentTrackingData = std::move(value);
      EndCurrentTracking();
    } else {
      _currentTrackingData = std::move(value);
    }
  }

  void StartTracking(Data data) {
    if (_cleaned) return;
    data.IsFinished = false;
    _currentTrackingData = std::move(data);
    _firstStart = true;
    const Data started = _currentTrackingData;
    _startedTrackingEvent.Raise(started);
  }

  // Marks the current record finished, appends a copy to the history and announces it.
  void EndCurrentTracking() {
    if (_cleaned) return;
    _currentTrackingData.IsFinished = true;
    _dataHistory.push_back(_currentTrackingData);
    const Data record = _currentTrackingData;
    _endedTrackingEvent.Raise(record);
  }

  std::vector<Data> DataHistory() const { return _dataHistory; }
  bool IsCleaned() const { return _cleaned; }

  virtual void Clean() {
    _cleaned = true;
    _dataHistory.clear();
    _dataHistory.shrink_to_fit();
    _currentTrackingData = Data{};
  }

 protected:
  // Guards handlers that may still be queued when the tracker goes.
  engine::Lifetime Life() const { return _life; }

 private:
  engine::EventSource<const Data&> _startedTrackingEvent;
  engine::EventSource<const Data&> _endedTrackingEvent;
  Data _currentTrackingData{};
  bool _firstStart = false;
  bool _cleaned = false;
  std::vector<Data> _dataHistory;
  engine::LifeToken _life;
};

struct TimelineEventTrackData : ITrackData {
  // The event's class; none for records read back from a save.
  Type EventType;
  double UnscaledTimeSpentInEvent = 0.0;
  double ScaledTimeSpentInEvent = 0.0;
};

// Measures the time spent in each event of a timeline (paused time does not count).
template <typename T>
class TimelineDataTracker : public BaseDataTracker<TimelineEventTrackData> {
 public:
  using EventArg = const std::shared_ptr<timeline::IReadableTimelineEvent>&;

  TimelineDataTracker(const std::shared_ptr<timeline::Timeline<T>>& timeline,
                      const std::shared_ptr<TimekeeperModel>& timekeeperModel)
      : _timeline(timeline), _timekeeperModel(timekeeperModel) {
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
    if (IsCleaned() || _currentEventTracking.expired()) return;
    TimelineEventTrackData record = CurrentTrackingData();
    record.UnscaledTimeSpentInEvent += deltaTime;
    record.ScaledTimeSpentInEvent += static_cast<double>(deltaTime * timeScale);
    SetCurrentTrackingData(record);
  }

  void OnEventDeactivated(EventArg event) {
    if (IsCleaned() || !event) return;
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
