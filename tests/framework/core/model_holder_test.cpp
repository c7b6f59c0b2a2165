// The ordered model collection with tracking events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "framework/core/model_holder.hpp"
#include "test_support.hpp"

namespace sumfire {
namespace {

// The score doubles as an identity: the tests compare lists of scores instead of pointers.
class ScoreModel : public BaseModel {
 public:
  explicit ScoreModel(int s) : score(s) {}
  int score;
};
// Adds nothing but its type, which is what the queries by class select on.
class BonusModel : public ScoreModel {
 public:
  using ScoreModel::ScoreModel;
};
// Registers itself from its constructor.
class SelfTrackingModel : public ScoreModel {
 public:
  // Passing a bare this works only because MakeModel has the shared handle ready before the
  // constructor body runs.
  SelfTrackingModel(ModelHolder<ScoreModel>& holder, int s) : ScoreModel(s) {
    tracked = holder.Track(this);
  }
  // The default is applied before the constructor body, so it does not overwrite the result of
  // Track.
  bool tracked = false;
};

// Creates models of its own while being constructed.
class ParentModel : public ScoreModel {
 public:
  // The members are built before the body runs, so by the time SharedSelf is read a nested
  // MakeModel has started and finished. The handle must still be this model's own and not the
  // child's.
  ParentModel()
      : ScoreModel(0), plain(std::make_shared<ScoreModel>(1)), child(MakeModel<ScoreModel>(2)) {
    selfInConstructor = SharedSelf().get();
  }
  std::shared_ptr<ScoreModel> plain;
  std::shared_ptr<ScoreModel> child;
  BaseModel* selfInConstructor = nullptr;
};

std::vector<int> Scores(const std::vector<std::shared_ptr<ScoreModel>>& models) {
  std::vector<int> out;
  for (const auto& m : models) out.push_back(m->score);
  return out;
}

TEST(ModelHolder, TrackingRaisesOnlyOnChangesAndKeepsOrder) {
  ModelHolder<ScoreModel> holder;
  std::vector<std::string> events;
  auto onTracked = holder.TrackedEvent().Subscribe(
      [&](ScoreModel* m) { events.push_back("T" + std::to_string(m->score)); });
  auto onUntracked = holder.UntrackedEvent().Subscribe(
      [&](ScoreModel* m) { events.push_back("U" + std::to_string(m->score)); });
  auto a = MakeModel<ScoreModel>(1);
  auto b = MakeModel<BonusModel>(2);
  auto c = MakeModel<ScoreModel>(3);
  EXPECT_TRUE(holder.Track(a));
  EXPECT_TRUE(holder.Track(b));
  EXPECT_TRUE(holder.Track(c));
  // A duplicate is refused and raises no event, and so is removing a model that was not tracked.
  // Neither call leaves a trace in the events.
  EXPECT_FALSE(holder.Track(a));
  EXPECT_FALSE(holder.Untrack(MakeModel<ScoreModel>(9)));
  EXPECT_TRUE(holder.Untrack(b));
  EXPECT_FALSE(holder.Untrack(b));
  // Tracking again appends at the end and does not restore the old place, so the order becomes 1,
  // 3, 2.
  EXPECT_TRUE(holder.Track(b));
  EXPECT_EQ(events, (std::vector<std::string>{"T1", "T2", "T3", "U2", "T2"}));
  EXPECT_EQ(Scores(holder.GetAll()), (std::vector<int>{1, 3, 2}));
  EXPECT_TRUE(holder.Has(a));

  events.clear();
  // A handler that tries to track again while the holder empties is refused.
  auto onUntracked2 = holder.UntrackedEvent().Subscribe([&](ScoreModel* m) {
    if (holder.Track(m)) events.push_back("retracked");
  });
  // Clean removes from the back: with 1, 3, 2 held, the events are U2, U3, U1. No "retracked"
  // appears, because Track is already refused while these events are raised.
  holder.Clean();
  EXPECT_EQ(events, (std::vector<std::string>{"U2", "U3", "U1"}));
  EXPECT_FALSE(holder.Track(a)) << "a cleaned holder is unusable";
  EXPECT_TRUE(holder.GetAll().empty());
}

TEST(ModelHolder, QueriesFilterByClassAndConditionThenSort) {
  ModelHolder<ScoreModel> holder;
  // The holder does not own its models, so this list has to keep them alive for the whole test.
  std::vector<std::shared_ptr<ScoreModel>> keep;
  for (int s : {5, 1, 4, 2, 3}) {
    // Even scores become BonusModel, so the class filter should find 4 and 2, in tracking order.
    keep.push_back(s % 2 == 0 ? std::static_pointer_cast<ScoreModel>(MakeModel<BonusModel>(s))
                              : MakeModel<ScoreModel>(s));
    holder.Track(keep.back());
  }
  auto odd = [](const std::shared_ptr<ScoreModel>& m) { return m->score % 2 == 1; };
  auto ascending = [](const std::shared_ptr<ScoreModel>& x, const std::shared_ptr<ScoreModel>& y) {
    return x->score < y->score;
  };
  EXPECT_EQ(Scores(holder.GetAll()), (std::vector<int>{5, 1, 4, 2, 3}));
  EXPECT_EQ(Scores(holder.GetAll(odd)), (std::vector<int>{5, 1, 3}));
  EXPECT_EQ(Scores(holder.GetAll(odd, ascending)), (std::vector<int>{1, 3, 5}));
  // A single argument may be a condition or an ordering: odd takes one model, ascending takes two,
  // and each works alone.
  EXPECT_EQ(Scores(holder.GetAll(ascending)), (std::vector<int>{1, 2, 3, 4, 5}));
  auto bonus = holder.GetAll<BonusModel>();
  ASSERT_EQ(bonus.size(), 2u);
  EXPECT_EQ(bonus[0]->score, 4);
  // With an ordering, the first model is the lowest one, 1, and not the one tracked first, 5.
  // Without an ordering, tracking order decides, so the first bonus model is 4.
  EXPECT_EQ(holder.GetFirst(ascending)->score, 1);
  EXPECT_EQ(holder.GetFirst<BonusModel>()->score, 4);
  EXPECT_EQ(holder.GetFirst([](const std::shared_ptr<ScoreModel>& m) { return m->score > 10; }),
            nullptr);

  // ForEach works on a snapshot: untracking inside does not disturb the walk.
  std::vector<int> seen;
  holder.ForEach([&](const std::shared_ptr<ScoreModel>& m) {
    seen.push_back(m->score);
    holder.Untrack(m);
  });
  EXPECT_EQ(seen, (std::vector<int>{5, 1, 4, 2, 3}));
  EXPECT_TRUE(holder.GetAll().empty());
  for (auto& m : keep) holder.Track(m);
  seen.clear();
  // Walks 3, 2, 4, 1, 5 and the condition drops the even ones, leaving 3, 1, 5.
  holder.ForEachReverse([&](const std::shared_ptr<ScoreModel>& m) { seen.push_back(m->score); },
                        odd);
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 5}));
}

TEST(ModelHolder, GetRandomUsesTheSeedSourceAndGivesNoneWhenEmpty) {
  ModelHolder<ScoreModel> holder;
  EXPECT_EQ(holder.GetRandom(), nullptr);
  std::vector<std::shared_ptr<ScoreModel>> keep;
  for (int s = 0; s < 8; ++s) {
    keep.push_back(MakeModel<ScoreModel>(s));
    holder.Track(keep.back());
  }
  // A condition that rejects every model gives the same null as an empty holder, so callers must
  // check for it.
  EXPECT_EQ(holder.GetRandom([](const std::shared_ptr<ScoreModel>& m) { return m->score > 100; }),
            nullptr);
  auto draw = [&] {
    // Installed anew for each draw, so that both runs start from the same random state.
    engine::Random::SetSeeds(std::make_unique<engine::FixedSeedSource>(42));
    std::vector<int> picks;
    for (int i = 0; i < 20; ++i) picks.push_back(holder.GetRandom()->score);
    return picks;
  };
  const auto first = draw();
  EXPECT_EQ(draw(), first) << "same seeds, same picks";
  // Equal runs alone would also pass if the choice were constant; this requires at least two
  // different scores among the 20 picks.
  EXPECT_NE(std::count(first.begin(), first.end(), first[0]), 20) << "not always the same model";
  // The seed source is global, so the fixed one must not stay in place for later tests.
  engine::Random::SetSeeds(std::make_unique<engine::ClockSeedSource>());
}

TEST(ModelHolder, DoesNotOwnItsModelsAndAcceptsThemFromTheirConstructor) {
  ModelHolder<ScoreModel> holder;
  auto self = MakeModel<SelfTrackingModel>(holder, 7);
  EXPECT_TRUE(self->tracked);
  EXPECT_TRUE(holder.Has(self));
  std::weak_ptr<ScoreModel> weak = self;
  self.reset();
  EXPECT_TRUE(weak.expired()) << "the holder keeps no ownership";
  // A freed model also drops out of the queries, with no Untrack call.
  EXPECT_TRUE(holder.GetAll().empty());
  // Models made inside a model's constructor do not take its handle.
  auto parent = MakeModel<ParentModel>();
  EXPECT_EQ(parent->selfInConstructor, parent.get());
  EXPECT_EQ(parent->SharedSelf(), parent);
  EXPECT_EQ(parent->child->SharedSelf(), parent->child);
  EXPECT_EQ(parent->plain->SharedSelf(), nullptr) << "not made with MakeModel";
  // With no shared handle to obtain from the raw pointer, Track refuses the model.
  EXPECT_FALSE(holder.Track(parent->plain.get()));
  // A model that is not shared cannot be tracked.
  class StackModel : public ScoreModel {
   public:
    StackModel() : ScoreModel(0) {}
  };
  // Lives on the stack, so no shared pointer owns it and Track must return false.
  StackModel local;
  EXPECT_FALSE(holder.Track(&local));
}

}  // namespace
}  // namespace sumfire
