#pragma once
// Timeline events: the interfaces the timeline works with, the class descriptor and the
// potential event of a slot, and the common base of every concrete event.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/random.hpp"
#include "framework/core/type.hpp"
#include "timeline/timeline_event_data.hpp"
#include "timeline/timeline_event_progressor.hpp"
#include "timeline/timeline_state.hpp"
#include "timeline/type_name.hpp"

namespace sumfire::timeline {

class ITimelineEvent;
using TimelineEventEndedHandlerArg = const std::shared_ptr<ITimelineEvent>&;

class IReadableTimelineEvent {
 public:
  virtual ~IReadableTimelineEvent() = default;
  virtual engine::Event<TimelineEventEndedHandlerArg>& EventEndedEvent() = 0;
  virtual const std::string& UniqueEventId() const = 0;
  virtual bool IsActive() const = 0;
  virtual bool TryGetEventProgressorDataFor(const BaseTimelineEventProgressor* progressor,
                                            EventProgressorData& data) const = 0;
  virtual std::vector<std::shared_ptr<BaseTimelineEventProgressor>> GetProgressors() const = 0;
  // The concrete class of the event (none for a class never named through Type::Of, which
  // every event created from a TimelineEventType is).
  Type EventClass() const { return Type::Find(typeid(*this)); }
};

class ITimelineEvent : public IReadableTimelineEvent,
                       public std::enable_shared_from_this<ITimelineEvent> {
 public:
  virtual void ActivateEvent() = 0;
  virtual void DeactivateEvent() = 0;
  virtual void Setup(const ITimelineState& timelineState,
                     std::shared_ptr<BaseTimelineEventData> data) = 0;

 protected:
  // This event as a shared pointer: an owning one when the event is held by a shared pointer
  // (as the timeline holds it), otherwise a non-owning one.
  std::shared_ptr<ITimelineEvent> SelfPointer() {
    if (auto self = weak_from_this().lock()) return self;
    return std::shared_ptr<ITimelineEvent>(std::shared_ptr<ITimelineEvent>(), this);
  }
};

// Run-time class descriptor of an event class: its name and how to create one.
struct TimelineEventType {
  Type Class;
  std::string Name;
  std::function<std::shared_ptr<ITimelineEvent>()> Factory;

  template <typename E>
  static TimelineEventType Of() {
    static_assert(std::is_base_of_v<ITimelineEvent, E>,
                  "timeline events derive from ITimelineEvent");
    static_assert(std::is_default_constructible_v<E>, "timeline events need a default constructor");
    return TimelineEventType{
        Type::Of<E>(), TypeNameOf<E>(),
        [] { return std::static_pointer_cast<ITimelineEvent>(std::make_shared<E>()); }};
  }

  bool IsSet() const { return static_cast<bool>(Factory); }
  std::shared_ptr<ITimelineEvent> Create() const { return Factory ? Factory() : nullptr; }
  bool operator==(const TimelineEventType& other) const { return Class == other.Class; }
};

// An event that may be created later: its class and the data it will be set up with.
struct PotentialEvent {
  timeline::TimelineEventType TimelineEventType;
  std::shared_ptr<BaseTimelineEventData> Data;

  template <typename E, typename D>
  static PotentialEvent Create(std::shared_ptr<D> data) {
    static_assert(std::is_base_of_v<BaseTimelineEventData, D>);
    return PotentialEvent{timeline::TimelineEventType::Of<E>(), std::move(data)};
  }
  static PotentialEvent Create(timeline::TimelineEventType eventType,
                               std::shared_ptr<BaseTimelineEventData> data) {
    return PotentialEvent{std::move(eventType), std::move(data)};
  }
  bool IsSet() const { return TimelineEventType.IsSet(); }
};

namespace detail {
// A per-object number for event identifiers; unique for the whole run.
std::uint64_t NextEventIdentity();
}  // namespace detail

// Common base of the concrete events: TData is the event's data class, TGame the game of the
// timeline. Concrete events supply the hooks; the base runs keys, progressors and the ending.
template <typename TData, typename TGame>
class BaseTimelineEvent : public ITimelineEvent {
  static_assert(std::is_base_of_v<BaseTimelineEventData, TData>,
                "event data derives from BaseTimelineEventData");

 public:
  BaseTimelineEvent() = default;
  BaseTimelineEvent(const BaseTimelineEvent&) = delete;
  BaseTimelineEvent& operator=(const BaseTimelineEvent&) = delete;
  // Releasing an event deactivates it. The concrete part is gone by now, so only the base
  // side is undone: progressor handlers removed and progressors ended.
  ~BaseTimelineEvent() override {
    _life.End();
    if (_isActive) {
      _isActive = false;
      ReleaseProgressors();
    }
  }

  engine::Event<TimelineEventEndedHandlerArg>& EventEndedEvent() override {
    return _eventEndedEvent;
  }
  const std::string& UniqueEventId() const override { return _uniqueEventId; }
  bool IsActive() const override { return _isActive; }

  bool TryGetEventProgressorDataFor(const BaseTimelineEventProgressor* progressor,
                                    EventProgressorData& data) const override {
    const ProgressorEntry* entry = FindEntry(progressor);
    if (entry == nullptr) return false;
    data = entry->data;
    return true;
  }
  std::vector<std::shared_ptr<BaseTimelineEventProgressor>> GetProgressors() const override {
    std::vector<std::shared_ptr<BaseTimelineEventProgressor>> result;
    result.reserve(_progressors.size());
    for (const auto& entry : _progressors) result.push_back(entry.progressor);
    return result;
  }

  const timeline::TimelineState<TGame>& TimelineState() const { return _timelineState; }
  timeline::TimelineState<TGame>& TimelineState() { return _timelineState; }
  const std::shared_ptr<TData>& EventData() const { return _eventData; }
  std::int32_t ProgressorsToEndEvent() const { return _progressorsToEndEvent; }
  bool HasEventEndingProgressors() const { return _progressorsToEndEvent > 0; }
  // The game of the timeline; none when the timeline is gone.
  TGame* Game() const {
    auto* readable = _timelineState.Timeline();
    return readable != nullptr ? readable->Game() : nullptr;
  }

  void Setup(const ITimelineState& timelineState,
             std::shared_ptr<BaseTimelineEventData> data) override {
    const auto* state = dynamic_cast<const timeline::TimelineState<TGame>*>(&timelineState);
    if (state == nullptr) {
      throw std::invalid_argument(DemangledTypeName(typeid(*this)) +
                                  " was set up with the state of a timeline of another game");
    }
    std::shared_ptr<TData> typed = std::dynamic_pointer_cast<TData>(data);
    if (data != nullptr && typed == nullptr) {
      const BaseTimelineEventData& given = *data;
      throw std::invalid_argument(DemangledTypeName(typeid(*this)) + " was given data of class " +
                                  DemangledTypeName(typeid(given)) + " instead of " +
                                  TypeNameOf<TData>());
    }
    Setup(*state, std::move(typed));
  }

  // Once per event; later calls do nothing.
  void Setup(const timeline::TimelineState<TGame>& timelineState, std::shared_ptr<TData> data) {
    if (_isDataSet) return;
    _uniqueEventId = DemangledTypeName(typeid(*this)) +
                     std::to_string(detail::NextEventIdentity()) +
                     std::to_string(engine::Random::Range(0, 1338));
    _progressorsToEndEvent = 0;
    _isDataSet = true;
    _timelineState = timelineState;
    if (data) {
      _eventData = std::move(data);
    } else if constexpr (std::is_default_constructible_v<TData>) {
      _eventData = std::make_shared<TData>();
    }
    PreActivate(_timelineState, _eventData);
    if (!_eventData) return;
    for (const EventProgressorData& progressorData : _eventData->GetAllEventProgressorData()) {
      std::shared_ptr<BaseTimelineEventProgressor> progressor =
          CreateSupportedProgressor(progressorData.ProgressorName);
      if (!progressor) continue;
      if (ProgressorEntry* existing = FindEntry(progressor.get())) {
        existing->data = progressorData;
      } else {
        _progressors.push_back(ProgressorEntry{progressor, progressorData, {}, {}});
      }
      if (progressorData.EndEventType != EventEndType::None) ++_progressorsToEndEvent;
    }
  }

  // Only when not active.
  void ActivateEvent() override {
    if (_isActive) return;
    std::shared_ptr<ITimelineEvent> keepAlive = weak_from_this().lock();
    _isActive = true;
    if (_eventData) {
      for (const auto& [key, value] : _eventData->KeysToSetStartEvent())
        _timelineState.SetKey(key, value);
    }
    // A snapshot: a progressor's start may end the event.
    const std::vector<std::shared_ptr<BaseTimelineEventProgressor>> snapshot = GetProgressors();
    for (const auto& progressor : snapshot) {
      if (!_isActive) break;
      ProgressorEntry* live = FindEntry(progressor.get());
      if (live == nullptr) continue;
      // A handler removed during a running raise still runs in it: the life tells whether
      // this event still exists.
      live->goalMatched = progressor->GoalMatchedEvent().Subscribe(
          _life, [this](BaseTimelineEventProgressor* p) { OnProgressorGoalMatched(p); });
      live->valueUpdated = progressor->ProgressorValueUpdatedEvent().Subscribe(
          _life, [this](BaseTimelineEventProgressor* p, std::int32_t oldValue) {
            OnProgressorValueUpdated(p, oldValue);
          });
      const std::string optionalValue = live->data.OptionalStringValue;
      progressor->StartProgressor(optionalValue);
    }
    if (_isActive) EventActivated();
  }

  // Only when active.
  void DeactivateEvent() override {
    if (!_isActive) return;
    std::shared_ptr<ITimelineEvent> keepAlive = weak_from_this().lock();
    _isActive = false;
    ReleaseProgressors();
    EventDeactivated();
    _eventEndedEvent.Clear();
  }

  // Only when active: end keys, ending effect, then EventEndedEvent (during which the
  // timeline deactivates the event).
  void EndEvent() {
    if (!_isActive) return;
    std::shared_ptr<ITimelineEvent> self = SelfPointer();
    if (_eventData) {
      for (const auto& [key, value] : _eventData->KeysToSetEndEvent())
        _timelineState.SetKey(key, value);
      ExecuteEndingTypeEffect(_eventData->EndingType);
    } else {
      ExecuteEndingTypeEffect(std::nullopt);
    }
    _eventEndedEvent.Raise(self);
  }

 protected:
  // Hooks for the concrete events.
  virtual void PreActivate(timeline::TimelineState<TGame>& timelineState,
                           const std::shared_ptr<TData>& data) {
    (void)timelineState;
    (void)data;
  }
  virtual void EventActivated() {}
  // The progressor for that name, or none when the event does not support it.
  virtual std::shared_ptr<BaseTimelineEventProgressor> CreateSupportedProgressor(
      const std::string& progressorName) {
    (void)progressorName;
    return nullptr;
  }
  virtual void ExecuteEndingTypeEffect(const std::optional<std::string>& endingType) {
    (void)endingType;
  }
  virtual void EventDeactivated() {}

 private:
  struct ProgressorEntry {
    std::shared_ptr<BaseTimelineEventProgressor> progressor;
    EventProgressorData data;
    engine::Subscription goalMatched;
    engine::Subscription valueUpdated;
  };

  ProgressorEntry* FindEntry(const BaseTimelineEventProgressor* progressor) {
    for (auto& entry : _progressors)
      if (entry.progressor.get() == progressor) return &entry;
    return nullptr;
  }
  const ProgressorEntry* FindEntry(const BaseTimelineEventProgressor* progressor) const {
    for (const auto& entry : _progressors)
      if (entry.progressor.get() == progressor) return &entry;
    return nullptr;
  }

  void ReleaseProgressors() {
    std::vector<ProgressorEntry> entries = std::move(_progressors);
    _progressors.clear();
    for (auto& entry : entries) {
      const bool started = entry.goalMatched.Active() || entry.valueUpdated.Active();
      entry.goalMatched.Reset();
      entry.valueUpdated.Reset();
      if (started) entry.progressor->EndProgressor();
    }
  }

  void OnProgressorValueUpdated(BaseTimelineEventProgressor* progressor, std::int32_t oldValue) {
    (void)oldValue;
    const ProgressorEntry* entry = FindEntry(progressor);
    if (entry == nullptr) return;
    const EventProgressorData data = entry->data;
    if (data.ValueToSetKeyAt == EventProgressorData::VALUE_AT_GOAL ||
        data.ValueToSetKeyAt != progressor->CurrentValue())
      return;
    std::shared_ptr<ITimelineEvent> keepAlive = weak_from_this().lock();
    if (!data.KeyValuePairToSet.first.empty())
      _timelineState.SetKey(data.KeyValuePairToSet.first, data.KeyValuePairToSet.second);
    if (data.EndEventType == EventEndType::AtHitValue) EndEvent();
  }

  void OnProgressorGoalMatched(BaseTimelineEventProgressor* progressor) {
    const ProgressorEntry* entry = FindEntry(progressor);
    if (entry == nullptr) return;
    const EventProgressorData data = entry->data;
    std::shared_ptr<ITimelineEvent> keepAlive = weak_from_this().lock();
    if (data.ValueToSetKeyAt == EventProgressorData::VALUE_AT_GOAL &&
        !data.KeyValuePairToSet.first.empty())
      _timelineState.SetKey(data.KeyValuePairToSet.first, data.KeyValuePairToSet.second);
    if (data.EndEventType == EventEndType::AtGoalReach) EndEvent();
  }

  engine::EventSource<TimelineEventEndedHandlerArg> _eventEndedEvent;
  std::string _uniqueEventId;
  bool _isActive = false;
  bool _isDataSet = false;
  timeline::TimelineState<TGame> _timelineState;
  std::shared_ptr<TData> _eventData;
  std::int32_t _progressorsToEndEvent = 0;
  std::vector<ProgressorEntry> _progressors;
  engine::LifeToken _life;
};

}  // namespace sumfire::timeline
