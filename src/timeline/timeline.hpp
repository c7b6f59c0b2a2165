#pragma once
// The level script: an ordered list of event slots that its owner walks through one at a
// time. Which event a slot creates is decided when the slot is entered, from the keys earlier
// events have set in the timeline's shared state.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "timeline/timeline_event.hpp"
#include "timeline/timeline_state.hpp"

namespace sumfire::timeline {

struct ConditionalPotentialEventData {
  timeline::PotentialEvent PotentialEvent;
  // (key, expected value); an entry without conditions always holds.
  std::vector<TimelineKeyValue> KeyConditions;
};

template <typename T>
class TimelineEventSlot {
 public:
  explicit TimelineEventSlot(timeline::PotentialEvent defaultPotentialEvent)
      : _defaultPotentialEvent(std::move(defaultPotentialEvent)) {}

  const timeline::PotentialEvent& DefaultPotentialEvent() const { return _defaultPotentialEvent; }
  const std::vector<ConditionalPotentialEventData>& ConditionalPotentialEvents() const {
    return _conditionalPotentialEvents;
  }

  void AddConditionalEvent(timeline::PotentialEvent potentialEvent,
                           std::vector<TimelineKeyValue> keyConditions) {
    _conditionalPotentialEvents.push_back(
        ConditionalPotentialEventData{std::move(potentialEvent), std::move(keyConditions)});
  }

  // The first conditional entry whose conditions all hold, in order of adding; else the
  // default.
  const timeline::PotentialEvent& GetCurrentlyPotentialEvent(
      const timeline::TimelineState<T>& timelineState) const {
    for (const auto& entry : _conditionalPotentialEvents) {
      bool holds = true;
      for (const auto& [key, expected] : entry.KeyConditions) {
        if (timelineState.GetKey(key) != expected) {
          holds = false;
          break;
        }
      }
      if (holds) return entry.PotentialEvent;
    }
    return _defaultPotentialEvent;
  }

  std::shared_ptr<ITimelineEvent> CreateTimelineEvent(
      const timeline::TimelineState<T>& timelineState) const {
    return CreateTimelineEvent(timelineState, GetCurrentlyPotentialEvent(timelineState));
  }
  // None when the potential event names no class.
  std::shared_ptr<ITimelineEvent> CreateTimelineEvent(
      const timeline::TimelineState<T>& timelineState,
      const timeline::PotentialEvent& potentialEvent) const {
    std::shared_ptr<ITimelineEvent> event = potentialEvent.TimelineEventType.Create();
    if (event) event->Setup(timelineState, potentialEvent.Data);
    return event;
  }

 private:
  timeline::PotentialEvent _defaultPotentialEvent;
  std::vector<ConditionalPotentialEventData> _conditionalPotentialEvents;
};

template <typename T>
class Timeline final : public IReadableTimeline<T>,
                       public std::enable_shared_from_this<Timeline<T>> {
 public:
  using Slot = TimelineEventSlot<T>;
  using SlotPtr = std::shared_ptr<Slot>;
  using EventArg = const std::shared_ptr<IReadableTimelineEvent>&;

  // The game is not owned: its owner releases the timeline before it goes away.
  explicit Timeline(T* game, std::vector<SlotPtr> slots = {})
      : _anchor(std::make_shared<detail::TimelineAnchor<T>>()),
        _game(game),
        _timelineState(_anchor) {
    _anchor->timeline = this;
    EnqueueTimelineSlot(slots);
  }
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;
  // Deactivates a running event without announcing it (nobody should be told about a
  // timeline that is going away) and detaches the state from this timeline.
  ~Timeline() override {
    _life.End();
    if (_currentEvent && _currentEvent->IsActive()) {
      _eventEndedSubscription.Reset();
      _currentEvent->DeactivateEvent();
    }
    _anchor->timeline = nullptr;
  }

  engine::Event<>& TimelineEndReachedEvent() { return _timelineEndReachedEvent; }
  engine::Event<>& TimelineStartReachedEvent() { return _timelineStartReachedEvent; }
  engine::Event<EventArg>& TimelineEventStartingEvent() { return _timelineEventStartingEvent; }
  engine::Event<EventArg>& TimelineEventStartedEvent() { return _timelineEventStartedEvent; }
  engine::Event<EventArg>& TimelineEventEndedEvent() { return _timelineEventEndedEvent; }
  engine::Event<EventArg>& TimelineEventDeactivatedEvent() {
    return _timelineEventDeactivatedEvent;
  }
  engine::Event<EventArg>& TimelineUpwardsEvent() { return _timelineUpwardsEvent; }
  engine::Event<EventArg>& TimelineDownwardsEvent() { return _timelineDownwardsEvent; }

  T* Game() const override { return _game; }
  timeline::TimelineState<T> TimelineState() const override { return _timelineState; }
  int TimelinePosition() const override { return _timelinePosition; }
  std::shared_ptr<ITimelineEvent> CurrentEvent() const override { return _currentEvent; }
  SlotPtr CurrentEventSlot() const override { return SlotAt(_timelinePosition); }
  std::vector<SlotPtr> EventSlots() const override { return _eventSlots; }

  SlotPtr EnqueueTimelineSlot(timeline::PotentialEvent defaultPotentialEvent) {
    auto slot = std::make_shared<Slot>(std::move(defaultPotentialEvent));
    _eventSlots.push_back(slot);
    return slot;
  }
  void EnqueueTimelineSlot(const std::vector<SlotPtr>& slots) {
    for (const auto& slot : slots)
      if (slot) _eventSlots.push_back(slot);
  }

  // What the slot at that index would create now; none outside the list.
  std::optional<timeline::PotentialEvent> GetCurrentlyPotentialEvent(int timelineIndex) const {
    SlotPtr slot = SlotAt(timelineIndex);
    if (!slot) return std::nullopt;
    return slot->GetCurrentlyPotentialEvent(_timelineState);
  }

  // Enters a slot: deactivates the running event, creates the slot's event and activates it.
  // False when the index is the current position or outside the list. TimelineEventStartedEvent
  // is raised only when the event is still current and active after its activation (one that
  // ended at once, perhaps with the owner already moving on, is never announced as started).
  bool SetNewTimelinePosition(int timelineIndex) { return EnterSlot(timelineIndex) != nullptr; }

  // Enters the next slot; at or beyond the last slot announces the end instead, every time.
  // TimelineUpwardsEvent names the event this call entered, and is left out when a nested move
  // (from that event's own end) has replaced it already.
  void Up() {
    auto keepAlive = this->weak_from_this().lock();
    if (_timelinePosition >= static_cast<int>(_eventSlots.size()) - 1) {
      _timelineEndReachedEvent.Raise();
      return;
    }
    if (std::shared_ptr<IReadableTimelineEvent> entered = Enter(_timelinePosition + 1))
      _timelineUpwardsEvent.Raise(entered);
  }

  // Enters the previous slot; before the first slot announces the start instead.
  void Down() {
    auto keepAlive = this->weak_from_this().lock();
    if (_timelinePosition < 0) {
      _timelineStartReachedEvent.Raise();
      return;
    }
    if (std::shared_ptr<IReadableTimelineEvent> entered = Enter(_timelinePosition - 1))
      _timelineDownwardsEvent.Raise(entered);
  }

  bool UnsetCurrentTimelineEvent() {
    if (!_currentEvent || !_currentEvent->IsActive()) return false;
    auto keepAlive = this->weak_from_this().lock();
    std::shared_ptr<ITimelineEvent> event = _currentEvent;
    _eventEndedSubscription.Reset();
    const engine::Lifetime life = _life;
    event->DeactivateEvent();
    if (!life.Alive()) return true;
    _timelineEventDeactivatedEvent.Raise(event);
    return true;
  }

  // Unsets the current event and forgets the slots.
  void Release() {
    UnsetCurrentTimelineEvent();
    _eventSlots.clear();
  }

 private:
  SlotPtr SlotAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_eventSlots.size())) return nullptr;
    return _eventSlots[static_cast<std::size_t>(index)];
  }

  // SetNewTimelinePosition, giving the event it entered (none when it entered nothing or the
  // timeline went away meanwhile).
  std::shared_ptr<ITimelineEvent> EnterSlot(int timelineIndex) {
    auto keepAlive = this->weak_from_this().lock();
    const engine::Lifetime life = _life;
    if (timelineIndex == _timelinePosition) return nullptr;
    UnsetCurrentTimelineEvent();
    if (!life.Alive()) return nullptr;
    _timelinePosition = timelineIndex;
    SlotPtr slot = SlotAt(timelineIndex);
    if (!slot) return nullptr;
    std::shared_ptr<ITimelineEvent> event = slot->CreateTimelineEvent(_timelineState);
    if (!event) {
      engine::Log::Error("Timeline slot " + std::to_string(timelineIndex) +
                         " names no event class; no event was started");
      return nullptr;
    }
    _currentEvent = event;
    _eventEndedSubscription = event->EventEndedEvent().Subscribe(
        _life, [this](TimelineEventEndedHandlerArg ended) { OnEventEnded(ended); });
    _timelineEventStartingEvent.Raise(event);
    if (!life.Alive()) return nullptr;
    event->ActivateEvent();
    if (!life.Alive()) return nullptr;
    // An event may end during its own activation (an empty wave), and the owner may already
    // have moved on from its end: "started" is only told of the event still running here.
    if (_currentEvent == event && event->IsActive()) _timelineEventStartedEvent.Raise(event);
    return life.Alive() ? event : nullptr;
  }

  // The event this move entered, when it is still the current one: a nested move (the owner
  // going on from an event that ended at once) has replaced it and told of its own event.
  std::shared_ptr<ITimelineEvent> Enter(int timelineIndex) {
    std::shared_ptr<ITimelineEvent> entered = EnterSlot(timelineIndex);
    return entered && entered == _currentEvent ? entered : nullptr;
  }

  void OnEventEnded(TimelineEventEndedHandlerArg ended) {
    if (!ended || ended != _currentEvent) return;
    auto keepAlive = this->weak_from_this().lock();
    std::shared_ptr<ITimelineEvent> event = ended;
    const engine::Lifetime life = _life;
    if (UnsetCurrentTimelineEvent() && life.Alive()) _timelineEventEndedEvent.Raise(event);
  }

  engine::EventSource<> _timelineEndReachedEvent;
  engine::EventSource<> _timelineStartReachedEvent;
  engine::EventSource<EventArg> _timelineEventStartingEvent;
  engine::EventSource<EventArg> _timelineEventStartedEvent;
  engine::EventSource<EventArg> _timelineEventEndedEvent;
  engine::EventSource<EventArg> _timelineEventDeactivatedEvent;
  engine::EventSource<EventArg> _timelineUpwardsEvent;
  engine::EventSource<EventArg> _timelineDownwardsEvent;

  std::shared_ptr<detail::TimelineAnchor<T>> _anchor;
  T* _game;
  timeline::TimelineState<T> _timelineState;
  int _timelinePosition = -1;
  std::shared_ptr<ITimelineEvent> _currentEvent;
  engine::Subscription _eventEndedSubscription;
  std::vector<SlotPtr> _eventSlots;
  // Ended first by the destructor; handlers already queued in a running raise check it.
  engine::LifeToken _life;
};

}  // namespace sumfire::timeline
