/*
 * Checks how records of a running activity are opened, updated and closed, first on a bare tracker
 * written to by hand, then on one that follows a timeline. In the timeline tests, clock ticks add
 * time to the record of the current event, and the end or replacement of that event moves the
 * record into the history. A subscription made by the test calls Up when an event ends, so one
 * event's end and the next one's start happen within the same call. Trackers that are meant to see
 * the first event are created before the first Up.
 */
#include "framework/world/data_tracker.hpp"
#include "timeline/timeline_data_tracker.hpp"

#include <gtest/gtest.h>

#include "framework/core/base_model.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "world_test_support.hpp"

namespace sumfire::testing {
namespace {

struct CountData : ITrackData {
  int value = 0;
};

TEST(BaseDataTrackerTest, WritingTheCurrentRecordStartsStoresOrEndsIt) {
  BaseDataTracker<CountData> tracker;
  Recorder recorder;
  auto onStartedTracking = tracker.StartedTrackingEvent().Subscribe(
      [&](const CountData& d) { recorder.Add("start" + std::to_string(d.value)); });
  auto onEndedTracking = tracker.EndedTrackingEvent().Subscribe(
      [&](const CountData& d) { recorder.Add("end" + std::to_string(d.value)); });
  // Writes a whole record, so the tracker has to decide between start, store and end by comparing
  // the incoming finished flag with the one it holds.
  auto write = [&](int value, bool finished) {
    CountData d;
    d.value = value;
    d.IsFinished = finished;
    tracker.SetCurrentTrackingData(d);
  };
  write(1, true);   // before the first start: starts (as unfinished)
  write(2, false);  // plain store
  write(3, true);   // finished over unfinished: stored and ended
  write(4, true);   // finished over finished: plain store
  write(5, false);  // unfinished over finished: starts anew
  tracker.EndCurrentTracking();
  // Value 2 replaces 1 silently, 3 closes the first record, and 4 changes just the current record,
  // so the history still shows 3. Value 5 opens a second record, which the explicit end closes,
  // giving two entries.
  EXPECT_EQ(recorder.text, "start1|end3|start5|end5|");
  ASSERT_EQ(tracker.DataHistory().size(), 2u);
  EXPECT_EQ(tracker.DataHistory()[0].value, 3);
  EXPECT_TRUE(tracker.DataHistory()[1].IsFinished);

  // A cleaned tracker records nothing more.
  tracker.Clean();
  recorder.text.clear();
  write(6, false);
  tracker.StartTracking(CountData{});
  tracker.EndCurrentTracking();
  EXPECT_EQ(recorder.text, "");
  EXPECT_TRUE(tracker.DataHistory().empty());
  // Neither the write of 6 nor the later start got through: the current record is still a default
  // one.
  EXPECT_EQ(tracker.CurrentTrackingData().value, 0);
}

struct Game {};
struct EventData : timeline::BaseTimelineEventData {};
// Makes EndEvent callable from the tests. IntroEvent adds nothing but a distinct type, by which
// records can be told apart.
class WaveEvent : public timeline::BaseTimelineEvent<EventData, Game> {
 public:
  using BaseTimelineEvent::EndEvent;
};
class IntroEvent final : public WaveEvent {};
// Ends during its own activation, as a wave without enemies does.
class EmptyWaveEvent final : public WaveEvent {
 protected:
  // The end is raised while the activation is still on the call stack, so a subscriber that calls
  // Up starts the next event before the first Up has returned.
  void EventActivated() override { EndEvent(); }
};

// Queues an intro followed by two waves and plays the timeline's owner. Nothing is current until a
// test calls Up.
class TimelineDataTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = MakeModel<TimekeeperModel>();
    timeline = std::make_shared<timeline::Timeline<Game>>(&game);
    timeline->EnqueueTimelineSlot(
        timeline::PotentialEvent::Create<IntroEvent>(std::make_shared<EventData>()));
    timeline->EnqueueTimelineSlot(
        timeline::PotentialEvent::Create<WaveEvent>(std::make_shared<EventData>()));
    timeline->EnqueueTimelineSlot(
        timeline::PotentialEvent::Create<WaveEvent>(std::make_shared<EventData>()));
    // Without this the timeline would stay on an ended event. It is subscribed in SetUp, before a
    // tracker exists, and it captures the fixture, so the subscription is kept as a member.
    advanceOnEnd = timeline->TimelineEventEndedEvent().Subscribe(
        [this](const std::shared_ptr<timeline::IReadableTimelineEvent>&) { timeline->Up(); });
  }
  void TearDown() override {
    clock->Destroy();
    clock->Destroy();
  }
  void Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) clock->FrameTick(dt);
  }
  // Needs a current event, and one derived from WaveEvent, since static_cast checks nothing. The
  // three events queued in SetUp qualify, IntroEvent through its base class.
  void EndCurrent() { static_cast<WaveEvent*>(timeline->CurrentEvent().get())->EndEvent(); }

  Game game;
  std::shared_ptr<TimekeeperModel> clock;
  std::shared_ptr<timeline::Timeline<Game>> timeline;
  engine::Subscription advanceOnEnd;
};

TEST_F(TimelineDataTrackerTest, OneRecordPerEventWithItsClassAndTime) {
  TimelineDataTracker<Game> tracker(timeline, clock);
  timeline->Up();
  Frames(5, 0.1f);
  EndCurrent();  // the owner moves on to the second event
  Frames(2, 0.25f);
  clock->SetPaused(true);
  // The second event has 2 * 0.25 = 0.5 seconds so far; counting these frames would make it 4.5.
  Frames(4, 1.0f);  // paused time does not count
  clock->SetPaused(false);
  timeline->Up();  // replaced without ending itself: still recorded
  // Half a second again for the third event, like 5 * 0.1 for the first, so each record is
  // expected to hold 0.5.
  Frames(1, 0.5f);
  EndCurrent();
  const auto history = tracker.DataHistory();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].EventType, Type::Of<IntroEvent>());
  EXPECT_EQ(history[1].EventType, Type::Of<WaveEvent>());
  EXPECT_NEAR(history[0].UnscaledTimeSpentInEvent, 0.5, 1e-6);
  EXPECT_NEAR(history[1].UnscaledTimeSpentInEvent, 0.5, 1e-6);
  EXPECT_NEAR(history[2].UnscaledTimeSpentInEvent, 0.5, 1e-6);
  for (const auto& record : history) EXPECT_TRUE(record.IsFinished);
  // The third end calls Up on an emptied queue, so no event is left to track.
  EXPECT_EQ(tracker.CurrentEventTracking(), nullptr);
}

TEST_F(TimelineDataTrackerTest, AnEventEndingAtOnceLeavesTheNextOnesRecordsIntact) {
  auto own = std::make_shared<timeline::Timeline<Game>>(&game);
  own->EnqueueTimelineSlot(
      timeline::PotentialEvent::Create<EmptyWaveEvent>(std::make_shared<EventData>()));
  own->EnqueueTimelineSlot(
      timeline::PotentialEvent::Create<WaveEvent>(std::make_shared<EventData>()));
  own->EnqueueTimelineSlot(
      timeline::PotentialEvent::Create<IntroEvent>(std::make_shared<EventData>()));
  auto moveOn = own->TimelineEventEndedEvent().Subscribe(
      [&](const std::shared_ptr<timeline::IReadableTimelineEvent>&) { own->Up(); });
  TimelineDataTracker<Game> tracker(own, clock);
  // Two events start inside this one call, the second nested in the first one's end. The tracker
  // must finish the call following the second event, not the empty wave.
  own->Up();  // the empty wave ends at once; the owner goes on to the second event
  Frames(3, 0.1f);
  static_cast<WaveEvent*>(own->CurrentEvent().get())->EndEvent();
  Frames(2, 0.1f);
  static_cast<WaveEvent*>(own->CurrentEvent().get())->EndEvent();
  const auto history = tracker.DataHistory();
  // The empty wave leaves no record. The other two hold 3 * 0.1 and 2 * 0.1 seconds, which shows
  // that no time was credited to the wrong event.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].EventType, Type::Of<WaveEvent>());
  EXPECT_NEAR(history[0].UnscaledTimeSpentInEvent, 0.3, 1e-6);
  EXPECT_EQ(history[1].EventType, Type::Of<IntroEvent>());
  EXPECT_NEAR(history[1].UnscaledTimeSpentInEvent, 0.2, 1e-6);
  EXPECT_EQ(tracker.CurrentEventTracking(), nullptr);
}

TEST_F(TimelineDataTrackerTest, ScaledTimeFollowsTheTimeScale) {
  TimelineDataTracker<Game> tracker(timeline, clock);
  timeline->Up();
  // Ten frames of 0.1 make 1.0 second unscaled and 1.0 * 0.25 = 0.25 scaled; both sums are kept
  // side by side in one record.
  clock->TimeScale = 0.25f;
  Frames(10, 0.1f);
  const auto& current = tracker.CurrentTrackingData();
  EXPECT_NEAR(current.UnscaledTimeSpentInEvent, 1.0, 1e-6);
  EXPECT_NEAR(current.ScaledTimeSpentInEvent, 0.25, 1e-6);
  EXPECT_FALSE(current.IsFinished);
}

TEST_F(TimelineDataTrackerTest, ACleanedTrackerAndAGoneTimelineAreHarmless) {
  auto tracker = std::make_unique<TimelineDataTracker<Game>>(timeline, clock);
  timeline->Up();
  // Drops the record in progress as well as the tick listener, so the frames and the event end
  // that follow leave no trace.
  tracker->Clean();
  Frames(3, 0.1f);
  EndCurrent();
  EXPECT_TRUE(tracker->DataHistory().empty());
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);

  // The timeline goes first, then the tracker.
  auto second = std::make_unique<TimelineDataTracker<Game>>(timeline, clock);
  timeline.reset();
  // A tick after the timeline was let go must not make the tracker reach into it.
  Frames(1, 0.1f);
  second.reset();
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);

  // A tracker freed by a handler of the clock's tick that runs before its own.
  auto own = std::make_shared<timeline::Timeline<Game>>(&game);
  own->EnqueueTimelineSlot(
      timeline::PotentialEvent::Create<WaveEvent>(std::make_shared<EventData>()));
  std::unique_ptr<TimelineDataTracker<Game>> doomed;
  // Subscribed while doomed is still empty, so that this handler comes ahead of the tracker's own.
  // It refers to doomed and is declared after it, so it is released first when the test ends.
  auto freeing = clock->ListenToFrameTick([&](float, float) { doomed.reset(); });
  doomed = std::make_unique<TimelineDataTracker<Game>>(own, clock);
  own->Up();
  // The tracker is deleted in the middle of the clock's raise, with its own handler still due;
  // that handler must not run on the freed object.
  Frames(1, 0.1f);
  EXPECT_EQ(doomed, nullptr);
}

}  // namespace
}  // namespace sumfire::testing
