/*
 * Drives a timeline through its slots and checks which events run, in what order hooks and
 * notifications arrive, and what the keys hold. Slots are queued first, then Up() enters the next
 * one, and counters are updated by hand to make events end. Events and timeline write into one
 * recorder, so a single string comparison covers the order between them. The later tests release
 * the timeline or an event from inside a notification and watch through weak pointers that nothing
 * stays alive. A recorder has to outlive the timeline, because leaving an event on teardown can
 * still write to it.
 */
#include "timeline/timeline.hpp"

#include <gtest/gtest.h>

#include "timeline_test_support.hpp"

namespace sumfire::timeline::testing {
namespace {

using TestTimeline = Timeline<TestGame>;

// Subscribes to every notification of a timeline, in one recorder.
void RecordTimeline(TestTimeline& timeline, Recorder& recorder) {
  // Builds a handler for one notification. The inner lambda copies the label because it is called
  // long after this argument is gone, but refers to the recorder itself.
  auto record = [&recorder](std::string what) {
    return [&recorder, what](const std::shared_ptr<IReadableTimelineEvent>& e) {
      recorder.Add("T." + what + "(" + NameOf(e) + ")");
    };
  };
  // A subscription lasts as long as its token, so the tokens are parked in the recorder.
  // Discarding the returned token would end the recording at once.
  auto& tokens = recorder.tokens;
  tokens.push_back(timeline.TimelineEventStartingEvent().Subscribe(record("starting")));
  tokens.push_back(timeline.TimelineEventStartedEvent().Subscribe(record("started")));
  tokens.push_back(timeline.TimelineEventEndedEvent().Subscribe(record("ended")));
  tokens.push_back(timeline.TimelineEventDeactivatedEvent().Subscribe(record("deactivated")));
  tokens.push_back(timeline.TimelineUpwardsEvent().Subscribe(record("upwards")));
  tokens.push_back(timeline.TimelineDownwardsEvent().Subscribe(record("downwards")));
  tokens.push_back(
      timeline.TimelineEndReachedEvent().Subscribe([&] { recorder.Add("T.endReached"); }));
  tokens.push_back(
      timeline.TimelineStartReachedEvent().Subscribe([&] { recorder.Add("T.startReached"); }));
}

// Gives null when there is no current event or when it is not a LogEvent, so use it only where a
// LogEvent is known to be running.
LogEvent* Current(const TestTimeline& timeline) {
  return dynamic_cast<LogEvent*>(timeline.CurrentEvent().get());
}

// Follows two events through a handover. The owner's handler is subscribed after the recording
// ones, so "T.ended(A)" is written before the nested Up() brings in B.
TEST(TimelineTest, NotificationOrderWhenAnEventEndsItselfAndTheOwnerMovesOn) {
  ScopedSharedRandom random(1);
  Recorder recorder;
  TestGame game;
  auto timeline = std::make_shared<TestTimeline>(&game);
  auto first = MakeData("A", &recorder);
  first->AddKeyToSetAtEndEvent("endKey", true);
  first->SetEndingType(std::string("victory"));
  first->AddEventProgressorData(EventProgressorData::Default("Counter"));
  auto second = MakeData("B", &recorder);
  second->AddKeyToSetAtStartEvent("startKey", true);
  EventProgressorData withValue = EventProgressorData::Default("Counter");
  withValue.OptionalStringValue = "opt";
  second->AddEventProgressorData(withValue);
  timeline->EnqueueTimelineSlot(PotentialEvent::Create<LogEvent>(first));
  timeline->EnqueueTimelineSlot(PotentialEvent::Create<LogEvent>(second));
  RecordTimeline(*timeline, recorder);
  // The owner moves on when an event ends.
  auto onTimelineEventEnded = timeline->TimelineEventEndedEvent().Subscribe(
      [&](const std::shared_ptr<IReadableTimelineEvent>&) { timeline->Up(); });

  timeline->Up();
  // Nothing has set startKey yet, hence startKey=0, and the empty text before the comma is the
  // missing optional value. The progressor starts before the event's own activation hook runs.
  EXPECT_EQ(recorder.text,
            "A.preActivate|T.starting(A)|A.Counter.start(,startKey=0)|A.activated|T.started(A)|"
            "T.upwards(A)|");
  recorder.text.clear();

  // The goal is the default 2 of LogEventData, so the value 1 changes nothing the recorder can
  // see, while 2 ends the event.
  Current(*timeline)->Counter()->UpdateValue(1);
  EXPECT_EQ(recorder.text, "");
  Current(*timeline)->Counter()->UpdateValue(2);
  // endKey=1 inside A's effect shows that end keys are set before the ending type effect runs. In
  // the same way startKey=1 shows that B's start keys are set before its progressor starts, which
  // lets a progressor read them.
  EXPECT_EQ(recorder.text,
            "A.effect(victory,endKey=1)|A.Counter.end|A.deactivated|T.deactivated(A)|T.ended(A)|"
            "B.preActivate|T.starting(B)|B.Counter.start(opt,startKey=1)|B.activated|"
            "T.started(B)|T.upwards(B)|");
  EXPECT_EQ(timeline->TimelinePosition(), 1);
  EXPECT_EQ(NameOf(timeline->CurrentEvent()), "B");
}

// An event with nothing to do: it ends during its own activation (an empty wave).
class EmptyEvent final : public LogEvent {
 protected:
  // The base hook goes first so that "activated" is recorded ahead of what EndEvent() causes.
  void EventActivated() override {
    LogEvent::EventActivated();
    EndEvent();
  }
};

TEST(TimelineTest, AnEventEndingDuringItsActivationIsNeverAnnouncedAsStarted) {
  Recorder recorder;
  TestGame game;
  auto timeline = std::make_shared<TestTimeline>(&game);
  timeline->EnqueueTimelineSlot(PotentialEvent::Create<EmptyEvent>(MakeData("A", &recorder)));
  timeline->EnqueueTimelineSlot(Potential("B", &recorder));
  timeline->EnqueueTimelineSlot(PotentialEvent::Create<EmptyEvent>(MakeData("C", &recorder)));
  RecordTimeline(*timeline, recorder);

  // The owner moves on when an event ends: B starts from within A's activation.
  auto moveOn = timeline->TimelineEventEndedEvent().Subscribe(
      [&](const std::shared_ptr<IReadableTimelineEvent>&) { timeline->Up(); });
  timeline->Up();
  // A is neither started nor moved upwards to in this text: by the time its activation returns,
  // the nested Up() has already made B the current event. Only the move to B is announced.
  EXPECT_EQ(recorder.text,
            "A.preActivate|T.starting(A)|A.activated|A.effect(none,endKey=0)|A.deactivated|"
            "T.deactivated(A)|T.ended(A)|B.preActivate|T.starting(B)|B.activated|T.started(B)|"
            "T.upwards(B)|");
  EXPECT_EQ(NameOf(timeline->CurrentEvent()), "B");
  EXPECT_EQ(timeline->TimelinePosition(), 1);

  // Nobody moves on: the timeline rests on the ended event, the move itself is still told.
  moveOn.Reset();
  recorder.text.clear();
  timeline->Up();
  // B has no progressor, so Up() merely deactivates it, with no effect and no "ended". C then ends
  // itself and is never called started, yet "T.upwards(C)" follows because C is still the current
  // event.
  EXPECT_EQ(recorder.text,
            "B.deactivated|T.deactivated(B)|C.preActivate|T.starting(C)|C.activated|"
            "C.effect(none,endKey=0)|C.deactivated|T.deactivated(C)|T.ended(C)|T.upwards(C)|");
  EXPECT_EQ(timeline->TimelinePosition(), 2);
}

// The default event is B throughout, and the conditionals are offered in the order in which they
// were added. A key that was never set reads as false, so a condition expecting false already
// holds on a fresh timeline.
TEST(TimelineTest, ConditionalSlotsChooseByKeysWhenEntered) {
  TestGame game;
  struct Case {
    const char* name;
    std::vector<std::pair<std::vector<TimelineKeyValue>, std::string>> conditionals;
    std::vector<TimelineKeyValue> keysBefore;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"key never set gives the default", {{{{"k", true}}, "A"}}, {}, "B"},
      {"key set gives the conditional", {{{{"k", true}}, "A"}}, {{"k", true}}, "A"},
      {"expecting false matches a never-set key", {{{{"k", false}}, "A"}}, {}, "A"},
      {"all conditions must hold", {{{{"k", true}, {"m", true}}, "A"}}, {{"k", true}}, "B"},
      {"no conditions always wins over the default", {{{}, "A"}}, {}, "A"},
      {"earlier entries win over later ones", {{{}, "A"}, {{}, "C"}}, {}, "A"},
      {"a failing entry falls through to the next", {{{{"x", true}}, "A"}, {{}, "C"}}, {}, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTimeline timeline(&game);
    auto slot = timeline.EnqueueTimelineSlot(Potential("B"));
    for (const auto& [conditions, name] : c.conditionals)
      slot->AddConditionalEvent(Potential(name), conditions);
    // The keys are set after the slot was filled, since the choice depends on the state at the
    // time of asking and not at the time of queuing.
    for (const auto& [key, value] : c.keysBefore) timeline.TimelineState().SetKey(key, value);
    // Looking ahead and entering must agree as long as no key changes in between. The look-ahead
    // itself enters nothing.
    auto lookAhead = timeline.GetCurrentlyPotentialEvent(0);
    ASSERT_TRUE(lookAhead.has_value());
    EXPECT_EQ(std::static_pointer_cast<LogEventData>(lookAhead->Data)->name, c.expected);
    timeline.Up();
    EXPECT_EQ(NameOf(timeline.CurrentEvent()), c.expected);
  }
}

TEST(TimelineTest, KeysSetAtTheEndOfAnEventSteerTheNextSlot) {
  TestGame game;
  TestTimeline timeline(&game);
  auto first = MakeData("first");
  first->AddKeyToSetAtEndEvent("k", true);
  timeline.EnqueueTimelineSlot(PotentialEvent::Create<LogEvent>(first));
  auto slot = timeline.EnqueueTimelineSlot(Potential("B"));
  slot->AddConditionalEvent(PotentialEvent::Create<OtherEvent>(MakeData("A")), {{"k", true}});

  // Before the first event has ended, "k" is unset and the look-ahead still names the default. The
  // same slot yields A further down, so a look-ahead is a guess that later keys can overturn.
  EXPECT_EQ(
      std::static_pointer_cast<LogEventData>(timeline.GetCurrentlyPotentialEvent(1)->Data)->name,
      "B");
  // With two slots the valid positions are 0 and 1. Asking outside them gives an empty optional
  // and does not throw.
  EXPECT_FALSE(timeline.GetCurrentlyPotentialEvent(2).has_value());
  EXPECT_FALSE(timeline.GetCurrentlyPotentialEvent(-1).has_value());
  timeline.Up();
  // No handler moves on here, so the ended event stays current until the explicit Up() below.
  Current(timeline)->EndEvent();
  EXPECT_TRUE(timeline.TimelineState().GetKey("k"));
  timeline.Up();
  EXPECT_EQ(NameOf(timeline.CurrentEvent()), "A");
  // The class is compared as well as the name, because OtherEvent adds no behaviour that would
  // tell it apart.
  EXPECT_EQ(timeline.CurrentEvent()->EventClass(), Type::Of<OtherEvent>());

  // Keys persist until the state is reset; every copy of the state shares them.
  TimelineState<TestGame> copy = timeline.TimelineState();
  copy.SetKey("fromCopy", true);
  EXPECT_TRUE(timeline.TimelineState().GetKey("fromCopy"));
  timeline.TimelineState().ResetState();
  EXPECT_FALSE(copy.GetKey("k"));
}

// Separates two things a progressor does: ending the event, by its end type, and setting a key, at
// ValueToSetKeyAt or at the goal when that is VALUE_AT_GOAL. With goal 5, AtGoalReach and key
// value 3, an update to 3 sets the key and leaves the event running, and the update to 5 ends it.
TEST(TimelineTest, ProgressorEndTypesAndKeys) {
  struct Case {
    const char* name;
    EventEndType endType;
    // For AtHitValue this one number also decides the ending. It needs an exact hit: going from 2
    // to 4 misses 3, and reaching the goal 5 does not help.
    int valueToSetKeyAt;
    std::vector<int> updates;
    bool expectEnded;
    bool expectKey;
  };
  // Goal 5 for every case.
  const std::vector<Case> cases = {
      {"AtHitValue ends on the exact value", EventEndType::AtHitValue, 3, {1, 2, 3}, true, true},
      {"AtHitValue does not end when the value jumps past",
       EventEndType::AtHitValue,
       3,
       {2, 4},
       false,
       false},
      {"AtHitValue does not end at the goal", EventEndType::AtHitValue, 3, {5, 6}, false, false},
      {"AtGoalReach ends at the goal",
       EventEndType::AtGoalReach,
       EventProgressorData::VALUE_AT_GOAL,
       {4, 5},
       true,
       true},
      {"AtGoalReach ends above the goal",
       EventEndType::AtGoalReach,
       EventProgressorData::VALUE_AT_GOAL,
       {7},
       true,
       true},
      {"AtGoalReach with a key value sets the key early",
       EventEndType::AtGoalReach,
       3,
       {3},
       false,
       true},
      {"AtGoalReach with a key value ends at the goal",
       EventEndType::AtGoalReach,
       3,
       {3, 5},
       true,
       true},
      {"None never ends but sets the key at the goal",
       EventEndType::None,
       EventProgressorData::VALUE_AT_GOAL,
       {5, 9},
       false,
       true},
      {"None sets the key at its value", EventEndType::None, 2, {2}, false, true},
  };
  TestGame game;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTimeline timeline(&game);
    auto data = MakeData("E");
    data->goal = 5;
    EventProgressorData progressor = EventProgressorData::Default("Counter");
    progressor.EndEventType = c.endType;
    progressor.ValueToSetKeyAt = c.valueToSetKeyAt;
    progressor.KeyValuePairToSet = {"key", true};
    data->AddEventProgressorData(progressor);
    timeline.EnqueueTimelineSlot(PotentialEvent::Create<LogEvent>(data));
    int ended = 0;
    auto onTimelineEventEnded2 = timeline.TimelineEventEndedEvent().Subscribe(
        [&](const std::shared_ptr<IReadableTimelineEvent>&) { ++ended; });
    timeline.Up();
    auto event = timeline.CurrentEvent();
    // A progressor of type None may set keys but does not count as one that can end the event.
    EXPECT_EQ(static_cast<LogEvent*>(event.get())->HasEventEndingProgressors(),
              c.endType != EventEndType::None);
    // Taken before the updates and held as a shared pointer, so the loop can go on updating it
    // even after the event has ended.
    auto counter = static_cast<LogEvent*>(event.get())->GetProgressors().at(0);
    for (int value : c.updates) counter->UpdateValue(value);
    // Counting, rather than keeping a flag, would also reveal an event that announced its end
    // twice.
    EXPECT_EQ(ended, c.expectEnded ? 1 : 0);
    EXPECT_EQ(event->IsActive(), !c.expectEnded);
    EXPECT_EQ(timeline.TimelineState().GetKey("key"), c.expectKey);
  }
}

// "Unknown" lacks the prefix LogEvent looks for and is left out, while "CounterNever" has it. Of
// three entries two progressors are created, and only the first can end the event.
TEST(TimelineTest, SetupCreatesOnlySupportedProgressorsAndRunsOnce) {
  ScopedSharedRandom random(7);
  TestGame game;
  TestTimeline timeline(&game);
  auto data = MakeData("E");
  data->AddEventProgressorData(EventProgressorData::Default("Counter"));
  data->AddEventProgressorData(EventProgressorData::Default("Unknown"));
  EventProgressorData never = EventProgressorData::Default("CounterNever");
  never.EndEventType = EventEndType::None;
  data->AddEventProgressorData(never);

  auto event = std::make_shared<LogEvent>();
  // Setup is called directly, without a slot or Up(), so only the creation of progressors is under
  // test.
  event->Setup(timeline.TimelineState(), data);
  const std::string id = event->UniqueEventId();
  EXPECT_EQ(id.rfind("sumfire::timeline::testing::LogEvent", 0), 0u) << id;
  EXPECT_EQ(event->GetProgressors().size(), 2u);
  EXPECT_EQ(event->ProgressorsToEndEvent(), 1);
  EXPECT_EQ(event->Game(), &game);
  EventProgressorData found;
  // Index 1 is CounterNever here although its data was added third. The data must therefore be
  // looked up by progressor and not by matching positions in the two lists.
  ASSERT_TRUE(event->TryGetEventProgressorDataFor(event->GetProgressors()[1].get(), found));
  EXPECT_EQ(found.ProgressorName, "CounterNever");
  EXPECT_FALSE(event->TryGetEventProgressorDataFor(nullptr, found));

  // A second Setup is ignored completely: both the id and the data of the first call stay.
  event->Setup(timeline.TimelineState(), MakeData("other"));
  EXPECT_EQ(event->UniqueEventId(), id);
  EXPECT_EQ(event->EventData()->name, "E");
  EXPECT_NE(std::make_shared<LogEvent>()->UniqueEventId(), id);

  // Data of a class the event does not read is a programming error, reported at once.
  auto wrong = std::make_shared<LogEvent>();
  // The cast passes the state as its interface, to reach the Setup that takes data of the base
  // class and has to check it at run time.
  EXPECT_THROW(wrong->Setup(static_cast<const ITimelineState&>(timeline.TimelineState()),
                            std::make_shared<BaseTimelineEventData>()),
               std::invalid_argument);
}

// The events get no recorder of their own, so the text holds timeline notifications alone.
// Position -1 stands before the first slot and is where a new timeline begins.
TEST(TimelineTest, UpDownAndPositionsOutsideTheList) {
  Recorder recorder;
  TestGame game;
  TestTimeline timeline(&game);
  timeline.EnqueueTimelineSlot(Potential("A"));
  timeline.EnqueueTimelineSlot(Potential("B"));
  RecordTimeline(timeline, recorder);

  // Nothing lies before position -1, so Down() only reports the start and leaves the position
  // alone.
  timeline.Down();
  EXPECT_EQ(recorder.text, "T.startReached|");
  recorder.text.clear();

  timeline.Up();
  timeline.Up();
  auto last = timeline.CurrentEvent();
  recorder.text.clear();
  // At the last slot every Up() announces the end, and the running event keeps running.
  timeline.Up();
  timeline.Up();
  EXPECT_EQ(recorder.text, "T.endReached|T.endReached|");
  EXPECT_TRUE(last->IsActive());
  EXPECT_EQ(timeline.TimelinePosition(), 1);
  recorder.text.clear();

  timeline.Down();
  // Going down activates A afresh and raises the same starting and started pair as going up. Only
  // the last entry tells the direction.
  EXPECT_EQ(recorder.text, "T.deactivated(B)|T.starting(A)|T.started(A)|T.downwards(A)|");
  recorder.text.clear();
  // From the first slot, Down() leaves the timeline before its first slot, without event.
  timeline.Down();
  // Leaving the first slot downwards is a real move, so it does not raise "startReached". That
  // comes only when Down() is called at -1 already.
  EXPECT_EQ(recorder.text, "T.deactivated(A)|");
  EXPECT_EQ(timeline.TimelinePosition(), -1);
  // The event that was left can still be reached at position -1, although there is no slot any
  // more. Code that needs a running event has to test IsActive(), not just the pointer.
  EXPECT_FALSE(timeline.CurrentEvent()->IsActive());
  EXPECT_EQ(timeline.CurrentEventSlot(), nullptr);
  recorder.text.clear();

  // Stopping early: the position equal to the slot count deactivates and starts nothing.
  EXPECT_TRUE(timeline.SetNewTimelinePosition(0));
  // Asking for the position already held returns false and raises nothing, so A is not restarted.
  EXPECT_FALSE(timeline.SetNewTimelinePosition(0));
  // Position 2 equals the slot count. The result is false because no event starts, but the
  // position does change and A is deactivated.
  EXPECT_FALSE(timeline.SetNewTimelinePosition(2));
  EXPECT_EQ(recorder.text, "T.starting(A)|T.started(A)|T.deactivated(A)|");
  EXPECT_EQ(timeline.TimelinePosition(), 2);
  // Nothing is active after the stop, so there is nothing to unset and the call says so.
  EXPECT_FALSE(timeline.UnsetCurrentTimelineEvent());
  recorder.text.clear();
  timeline.Up();
  EXPECT_EQ(recorder.text, "T.endReached|");
}

TEST(TimelineTest, AnEventWithoutProgressorsRunsUntilTheNextSlotIsEntered) {
  Recorder recorder;
  TestGame game;
  TestTimeline timeline(&game);
  timeline.EnqueueTimelineSlot(Potential("A", &recorder));
  timeline.EnqueueTimelineSlot(Potential("B", &recorder));
  timeline.Up();
  auto first = timeline.CurrentEvent();
  EXPECT_FALSE(static_cast<LogEvent*>(first.get())->HasEventEndingProgressors());
  recorder.text.clear();
  timeline.Up();
  // A is replaced without "effect", because it was left and did not end. Ending type effects
  // belong to EndEvent() alone.
  EXPECT_EQ(recorder.text, "A.deactivated|B.preActivate|B.activated|");
  EXPECT_FALSE(first->IsActive());
  // Ending or activating again does nothing.
  static_cast<LogEvent*>(first.get())->EndEvent();
  EXPECT_EQ(recorder.text, "A.deactivated|B.preActivate|B.activated|");
}

// Matching is reported on the change and not on every update. With goal 4, the step to 4 reports a
// match, 5 stays matched silently, and 1 takes the match back.
TEST(TimelineTest, ProgressorGoalMatchingFollowsTheValue) {
  CounterProgressor progressor("p", 4, nullptr, nullptr);
  Recorder recorder;
  auto onGoalMatched = progressor.GoalMatchedEvent().Subscribe(
      [&](BaseTimelineEventProgressor*) { recorder.Add("matched"); });
  auto onGoalUnmatched = progressor.GoalUnmatchedEvent().Subscribe(
      [&](BaseTimelineEventProgressor*) { recorder.Add("unmatched"); });
  auto onProgressorValueUpdated = progressor.ProgressorValueUpdatedEvent().Subscribe(
      [&](BaseTimelineEventProgressor* p, int old) {
        recorder.Add(std::to_string(old) + "->" + std::to_string(p->CurrentValue()));
      });
  for (int v : {2, 4, 5, 1, 1}) progressor.UpdateValue(v);
  // The value update comes before the match it causes. The last entry shows that setting the same
  // value again still raises an update.
  EXPECT_EQ(recorder.text, "0->2|2->4|matched|4->5|5->1|unmatched|1->1|");
  EXPECT_FLOAT_EQ(progressor.CompletionNormalized(), 0.25f);
  // A goal of 0 must give 0, where a plain division would have no usable result.
  EXPECT_FLOAT_EQ(CounterProgressor("zero", 0, nullptr, nullptr).CompletionNormalized(), 0.0f);

  // The comparison uses the value as the handlers left it.
  CounterProgressor adjusted("q", 3, nullptr, nullptr);
  auto onProgressorValueUpdated2 =
      adjusted.ProgressorValueUpdatedEvent().Subscribe([&](BaseTimelineEventProgressor* p, int) {
        // The check for 5 stops the recursion: the nested update raises this event again, this
        // time with the value 1. The outer update then compares 1 with the goal 3.
        if (p->CurrentValue() == 5) static_cast<CounterProgressor*>(p)->UpdateValue(1);
      });
  adjusted.UpdateValue(5);
  EXPECT_FALSE(adjusted.IsGoalMatched());
}

TEST(TimelineTest, OwnerMayReleaseTheTimelineFromItsOwnNotification) {
  TestGame game;
  auto timeline = std::make_shared<TestTimeline>(&game);
  auto data = MakeData("A");
  data->AddEventProgressorData(EventProgressorData::Default("Counter"));
  timeline->EnqueueTimelineSlot(PotentialEvent::Create<LogEvent>(data));
  timeline->EnqueueTimelineSlot(Potential("B"));
  timeline->Up();
  // Weak pointers watch the event and its progressor without prolonging their lives, so expired()
  // shows that nobody else kept them.
  std::weak_ptr<ITimelineEvent> event = timeline->CurrentEvent();
  std::weak_ptr<BaseTimelineEventProgressor> counter = Current(*timeline)->GetProgressors()[0];
  auto onTimelineEventEnded2 = timeline->TimelineEventEndedEvent().Subscribe(
      [&](const std::shared_ptr<IReadableTimelineEvent>&) {
        timeline->Up();    // replaces (and drops) the ended event
        timeline.reset();  // and the owner lets go of the timeline
      });
  // The pointer from lock() lives until the end of this statement. It keeps the progressor alive
  // while its own update frees the event and the timeline, and lets go before the checks below.
  counter.lock()->UpdateValue(2);  // must not touch freed memory (checked by the sanitizers)
  EXPECT_EQ(timeline, nullptr);
  EXPECT_TRUE(event.expired());
  EXPECT_TRUE(counter.expired());
}

// Hands out a progressor made (and subscribed to) by the test before the event exists.
std::shared_ptr<BaseTimelineEventProgressor>& PresetProgressor() {
  static std::shared_ptr<BaseTimelineEventProgressor> progressor;
  return progressor;
}
class PresetProgressorEvent final : public LogEvent {
 protected:
  // Ignores the requested name, so the data may use "Preset", which LogEvent itself would turn
  // down.
  std::shared_ptr<BaseTimelineEventProgressor> CreateSupportedProgressor(
      const std::string&) override {
    return PresetProgressor();
  }
};

TEST(TimelineTest, AnEventFreedByAnEarlierHandlerOfTheSameRaiseIsNotTouched) {
  // A handler subscribed to the progressor before the event moves the timeline on: the event is
  // deactivated and freed while its own handler is still queued in that raise.
  TestGame game;
  auto timeline = std::make_shared<TestTimeline>(&game);
  auto data = MakeData("A");
  data->AddEventProgressorData(EventProgressorData::Default("Preset"));
  timeline->EnqueueTimelineSlot(PotentialEvent::Create<PresetProgressorEvent>(data));
  timeline->EnqueueTimelineSlot(Potential("B"));
  // Must be in place before Up(), since the event asks for its progressor when the slot is
  // entered.
  PresetProgressor() = std::make_shared<CounterProgressor>("preset", 1, nullptr, nullptr);
  // This local pointer keeps the progressor alive while its own raise frees the event that shares
  // it.
  auto progressor = PresetProgressor();
  // Handlers run in the order of subscription, so subscribing before Up() puts this one ahead of
  // the event's own.
  auto onGoalMatched = progressor->GoalMatchedEvent().Subscribe(
      [&](BaseTimelineEventProgressor*) { timeline->Up(); });
  timeline->Up();
  std::weak_ptr<ITimelineEvent> first = timeline->CurrentEvent();
  // Proves that the event existed first. Otherwise the expired() check at the end could succeed on
  // an empty pointer.
  ASSERT_FALSE(first.expired());
  progressor->UpdateValue(1);  // ours runs first and frees the event; its handler must skip
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(NameOf(timeline->CurrentEvent()), "B");
  // The static would otherwise hold the progressor until the program ends.
  PresetProgressor().reset();
}

// The loop drops the timeline from the starting, started and deactivated notifications in turn.
TEST(TimelineTest, AnOwnerMayFreeAnUnsharedTimelineFromAnyNotification) {
  TestGame game;
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    // Owned by a unique_ptr, the timeline cannot take a shared pointer to itself to stay alive
    // during a raise. It has to notice that it was freed.
    auto timeline = std::make_unique<TestTimeline>(&game);
    timeline->EnqueueTimelineSlot(Potential("A"));
    timeline->EnqueueTimelineSlot(Potential("B"));
    auto drop = [&](const std::shared_ptr<IReadableTimelineEvent>&) { timeline.reset(); };
    engine::Subscription dropping;
    if (which == 0) dropping = timeline->TimelineEventStartingEvent().Subscribe(drop);
    if (which == 1) dropping = timeline->TimelineEventStartedEvent().Subscribe(drop);
    if (which == 2) dropping = timeline->TimelineEventDeactivatedEvent().Subscribe(drop);
    timeline->Up();
    // The first Up() has nothing to deactivate, so for case 2 the timeline survives it and is
    // freed by the second. In cases 0 and 1 it is gone already.
    if (timeline) timeline->Up();
    EXPECT_EQ(timeline, nullptr);
  }
}

TEST(TimelineTest, EventsOutlivingTheirTimelineSeeNoGame) {
  TestGame game;
  std::shared_ptr<ITimelineEvent> kept;
  {
    TestTimeline timeline(&game);
    timeline.EnqueueTimelineSlot(Potential("A"));
    timeline.Up();
    kept = timeline.CurrentEvent();
    EXPECT_EQ(static_cast<LogEvent*>(kept.get())->Game(), &game);
  }
  // Destroying the timeline deactivates its running event, even when someone else still holds it.
  EXPECT_FALSE(kept->IsActive());
  // The game is still alive here. The event loses it because its link to the game ended with the
  // timeline.
  EXPECT_EQ(static_cast<LogEvent*>(kept.get())->Game(), nullptr);
}

TEST(TimelineTest, ReleaseUnsetsTheEventAndForgetsTheSlots) {
  Recorder recorder;
  TestGame game;
  // Slots can also be given to the constructor instead of being queued one at a time.
  TestTimeline timeline(&game, {std::make_shared<TimelineEventSlot<TestGame>>(Potential("A"))});
  RecordTimeline(timeline, recorder);
  timeline.Up();
  recorder.text.clear();
  timeline.Release();
  EXPECT_EQ(recorder.text, "T.deactivated(A)|");
  EXPECT_TRUE(timeline.EventSlots().empty());
}

}  // namespace
}  // namespace sumfire::timeline::testing
