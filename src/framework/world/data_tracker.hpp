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
#include "framework/core/type.hpp"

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

}  // namespace sumfire
