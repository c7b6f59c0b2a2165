// The level bar's model over a small timeline: a counted event, an event without progressors
// and the same completion reported twice.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/core/base_model.hpp"
#include "gameplay/campaign/level_progress_ui_model.hpp"
#include "timeline/timeline.hpp"

namespace {

using namespace sumfire;
using gameplay::LevelProgressUIModel;

// Steps a real timeline by hand and checks what the level bar's model reports through two streams,
// one for progress and one for whether the bar is empty. The counted event hands its progressor to
// a static pointer, and each value the test pushes into that progressor travels on to the model as
// a share of the goal. An event without a progressor leaves the model at -1. The two tests take
// the two orders of teardown, model first and timeline first.
struct Game {};

class CountProgressor final : public timeline::BaseTimelineEventProgressor {
 public:
  explicit CountProgressor(std::int32_t goal) : BaseTimelineEventProgressor(goal) {}
  std::string ProgressorName() const override { return "Count"; }
  // Starting and ending do nothing here because the test pushes the values itself through
  // UpdateValue.
  void StartProgressor(const std::string&) override {}
  void EndProgressor() override {}
};

class CountedData final : public timeline::BaseTimelineEventData {
 public:
  // The name has to match the one CreateSupportedProgressor compares with, or that method returns
  // null.
  CountedData() { AddEventProgressorData(timeline::EventProgressorData::Default("Count")); }
};

class CountedEvent final : public timeline::BaseTimelineEvent<CountedData, Game> {
 public:
  // The timeline is given only the event's type and data, so this static pointer is the test's way
  // to the progressor. It outlives a test, which is why both tests reset it at their end.
  static inline std::shared_ptr<CountProgressor> last;

 protected:
  std::shared_ptr<timeline::BaseTimelineEventProgressor> CreateSupportedProgressor(
      const std::string& name) override {
    if (name != "Count") return nullptr;
    // With a goal of 4, UpdateValue(1) reads as 1/4 = 0.25 and UpdateValue(4) completes the event.
    last = std::make_shared<CountProgressor>(4);
    return last;
  }
};

class PlainEvent final : public timeline::BaseTimelineEvent<timeline::BaseTimelineEventData, Game> {
};

TEST(LevelProgressUIModelTest, FollowsTheFirstProgressorOfEachEventAndEmptiesWithoutOne) {
  Game game;
  auto line = std::make_shared<timeline::Timeline<Game>>(&game);
  line->EnqueueTimelineSlot(timeline::PotentialEvent::Create<PlainEvent>(
      std::make_shared<timeline::BaseTimelineEventData>()));
  line->EnqueueTimelineSlot(
      timeline::PotentialEvent::Create<CountedEvent>(std::make_shared<CountedData>()));
  line->EnqueueTimelineSlot(timeline::PotentialEvent::Create<PlainEvent>(
      std::make_shared<timeline::BaseTimelineEventData>()));
  auto model = MakeModel<LevelProgressUIModel>(*line);
  std::vector<float> changes;
  std::vector<bool> setups;
  auto changed = model->ProgressChangedEvent().Subscribe([&](float p) { changes.push_back(p); });
  auto setup = model->ProgressSetupEvent().Subscribe([&](bool empty) { setups.push_back(empty); });
  EXPECT_FLOAT_EQ(model->Progress(), -1.0f);

  line->Up();  // no progressor
  EXPECT_TRUE(model->IsEmpty());
  EXPECT_TRUE(changes.empty()) << "-1 again is no change";
  line->Up();  // counted, 0 of 4
  EXPECT_FALSE(model->IsEmpty());
  EXPECT_TRUE(model->IsFollowing());
  CountedEvent::last->UpdateValue(1);
  CountedEvent::last->UpdateValue(1);  // the same completion: no event
  CountedEvent::last->UpdateValue(3);
  EXPECT_EQ(changes, (std::vector<float>{0.0f, 0.25f, 0.75f}));
  CountedEvent::last->UpdateValue(4);  // the goal ends the event
  EXPECT_FALSE(model->IsFollowing());
  line->Up();  // no progressor again: the bar collapses
  EXPECT_TRUE(model->IsEmpty());
  EXPECT_FLOAT_EQ(model->Progress(), -1.0f);
  // Starting the counted event gives 0, then 1/4, 3/4 and 4/4 follow, and the last plain event
  // brings -1.
  EXPECT_EQ(changes, (std::vector<float>{0.0f, 0.25f, 0.75f, 1.0f, -1.0f}));
  // Setup is reported once per event, even for the first one, where the progress stayed at -1.
  EXPECT_EQ(setups, (std::vector<bool>{true, false, true}));

  // Destroyed first, the timeline may still run and go away later.
  model->Destroy();  // unlinked: the first call marks, the second tears down
  model->Destroy();
  // Positions count from zero, so 1 is the counted event again, now without a model to listen.
  line->SetNewTimelinePosition(1);
  CountedEvent::last->UpdateValue(2);
  EXPECT_EQ(changes.size(), 5u);
  line.reset();
  CountedEvent::last.reset();
}

TEST(LevelProgressUIModelTest, TheTimelineMayGoFirst) {
  Game game;
  auto line = std::make_shared<timeline::Timeline<Game>>(&game);
  line->EnqueueTimelineSlot(
      timeline::PotentialEvent::Create<CountedEvent>(std::make_shared<CountedData>()));
  auto model = MakeModel<LevelProgressUIModel>(*line);
  line->Up();
  // The timeline goes while the model still follows its counted event, so both Destroy calls below
  // run without it.
  line.reset();
  CountedEvent::last.reset();
  model->Destroy();
  model->Destroy();
  EXPECT_FALSE(model->IsFollowing());
}

}  // namespace
