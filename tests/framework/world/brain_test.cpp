/*
 * Drives a brain frame by frame with a hand-ticked clock and checks which proposed state its state
 * machine ends up in. On a tick the active switchers are asked for proposals, the usable ones are
 * weighed by priority, and one number from the shared random source picks a winner or nothing.
 * Because that source is process-wide, a test puts a known one in place before it ticks. Results
 * are read from the machine, from counters in the proposal data and from the brain's keys. The
 * closing test reaches such a brain through an entity component.
 */
#include "framework/world/brain.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "world_test_support.hpp"

namespace sumfire::testing {
namespace {

struct Walker {
  int setCount = 0;
};

class WalkState : public StateMachineState<Walker> {};
class IdleState final : public WalkState {};
class RunState final : public WalkState {};

// Takes its verdict and its clean counter from outside, so a test can refuse creation and still
// read the count after the request is gone. The counter is not owned and must outlive the request;
// null turns counting off.
template <typename S>
class Req final : public BaseStateMachineStateRequest<S, Walker> {
 public:
  explicit Req(bool allowed = true, int* cleans = nullptr) : _allowed(allowed), _cleans(cleans) {}
  bool IsAllowedToCreate() override { return _allowed; }
  void Clean() override {
    if (_cleans) ++*_cleans;
  }

 protected:
  void SetupCreatedState(S&) override {}

 private:
  bool _allowed;
  int* _cleans;
};

// Proposes a switch to S with a fixed priority, counting how often it was asked.
template <typename S>
struct ProposeData : BaseSwitcherDataObject<Walker> {
  int priority = 1;
  int asked = 0;
  bool allowed = true;
  int cleans = 0;
  std::vector<BrainKeyValue> keys;
};

// The data object is shared between the switcher and the caller of dataOut. A test can therefore
// change the permission or the keys after registration, and the next ask reads the new values.
template <typename S>
std::shared_ptr<BrainSwitcher<Walker, ProposeData<S>>> Proposer(
    int priority, std::shared_ptr<ProposeData<S>>* dataOut = nullptr) {
  auto data = std::make_shared<ProposeData<S>>();
  data->priority = priority;
  if (dataOut) *dataOut = data;
  return std::make_shared<BrainSwitcher<Walker, ProposeData<S>>>(
      [](Walker*, ProposeData<S>& d) -> std::optional<PotentialSwitch<Walker>> {
        ++d.asked;
        // A new request is built per ask, but its clean count lands in the shared data object, so
        // counts add up over frames.
        return BaseSwitcherDataObject<Walker>::CreatePotentialSwitchToState(
            std::make_shared<Req<S>>(d.allowed, &d.cleans), d.priority, false, d.keys);
      },
      data);
}

// The brain receives the raw address of walker, so walker must outlive it. That holds because the
// brains are locals of the test bodies, which are gone before TearDown runs and before the
// fixture's members are destroyed.
class BrainTest : public ::testing::Test {
 protected:
  void SetUp() override { clock = MakeModel<TimekeeperModel>(); }
  void TearDown() override {
    clock->Destroy();
    clock->Destroy();
    // The random source outlives a single test, so a seeded generator replaces whatever fixed draw
    // the test installed.
    engine::Random::SeedShared(20261222);
  }
  std::shared_ptr<TimekeeperModel> clock;
  Walker walker;
};

TEST_F(BrainTest, WeightedChoiceFollowsThePriorities) {
  engine::Random::SeedShared(42);
  Brain<Walker> brain(clock, &walker, true);
  brain.SetupGlobalSwitcher(Proposer<IdleState>(3));
  brain.SetupGlobalSwitcher(Proposer<RunState>(1));
  int idle = 0, run = 0, none = 0;
  const int frames = 20000;
  auto machine = brain.BrainStateMachine();
  // The counts rely on this event firing even when the winner is the state already current;
  // otherwise idle could not reach three fifths of the frames.
  auto onStateSet = machine->StateSetEvent().Subscribe([&](IStateMachineState<Walker>* state) {
    if (dynamic_cast<IdleState*>(state)) ++idle;
    if (dynamic_cast<RunState*>(state)) ++run;
  });
  for (int i = 0; i < frames; ++i) {
    const int before = idle + run;
    clock->FrameTick(0.016f);
    if (idle + run == before) ++none;
  }
  // Draws 0..4: 1..3 pick the first, 4 the second, 0 nothing.
  EXPECT_NEAR(idle / double(frames), 0.6, 0.015);
  // With 20000 frames the standard deviation of these shares is about 0.003, so 0.015 leaves more
  // than four of them as margin, and the fixed seed keeps the run repeatable.
  EXPECT_NEAR(run / double(frames), 0.2, 0.015);
  EXPECT_NEAR(none / double(frames), 0.2, 0.015);
}

// Stands in for chance with one chosen integer, so a test can name the slot that wins.
class FixedDraw final : public engine::IRandomSource {
 public:
  explicit FixedDraw(int value) : _value(value) {}
  float Value() override { return 0; }
  float Range(float min, float) override { return min; }
  int Range(int min, int maxExclusive) override {
    // Keeps the result inside the requested range: a value of 5 gives 5 for the range 0 to 8, but
    // 2 for 0 to 3. The range must not be empty, because std::clamp needs a low bound no greater
    // than the high one.
    return std::clamp(_value, min, maxExclusive - 1);
  }

 private:
  int _value;
};

TEST_F(BrainTest, ADrawOfZeroSwitchesNothingAndTheWinnerSetsItsKeys) {
  std::shared_ptr<ProposeData<IdleState>> idleData;
  std::shared_ptr<ProposeData<RunState>> runData;
  Brain<Walker> brain(clock, &walker, true);
  brain.SetupGlobalSwitcher(Proposer<IdleState>(2, &idleData));
  brain.SetupGlobalSwitcher(Proposer<RunState>(5, &runData));
  // Set after registration on purpose: the switcher reads the shared data when it is asked, which
  // first happens at the tick below.
  runData->keys = {{"running", true}};
  auto machine = brain.BrainStateMachine();

  engine::Random::SetShared(std::make_unique<FixedDraw>(0));
  clock->FrameTick(0.1f);
  EXPECT_FALSE(machine->IsCurrentStateValid());
  EXPECT_EQ(idleData->cleans + runData->cleans, 2);  // both proposals were cleaned

  // Candidates are sorted highest first: 1..5 is the run proposal, 6..7 the idle one.
  engine::Random::SetShared(std::make_unique<FixedDraw>(5));
  clock->FrameTick(0.1f);
  EXPECT_EQ(machine->CurrentStateType(), Type::Of<RunState>());
  EXPECT_TRUE(brain.GetBrainState()->GetKey("running"));
  // The run proposal owns five slots, so 6 is the first number past them and falls to idle, which
  // replaces the running state.
  engine::Random::SetShared(std::make_unique<FixedDraw>(6));
  clock->FrameTick(0.1f);
  EXPECT_EQ(machine->CurrentStateType(), Type::Of<IdleState>());
}

TEST_F(BrainTest, RefusedAndZeroPriorityProposalsAreNoCandidates) {
  // A draw of 1 would pick the first candidate if there were one, so a machine without a state
  // shows that both proposals were dropped and not merely unlucky.
  engine::Random::SetShared(std::make_unique<FixedDraw>(1));
  std::shared_ptr<ProposeData<IdleState>> refused;
  std::shared_ptr<ProposeData<RunState>> zero;
  Brain<Walker> brain(clock, &walker, true);
  brain.SetupGlobalSwitcher(Proposer<IdleState>(3, &refused));
  brain.SetupGlobalSwitcher(Proposer<RunState>(0, &zero));
  refused->allowed = false;
  clock->FrameTick(0.1f);
  EXPECT_FALSE(brain.BrainStateMachine()->IsCurrentStateValid());
  // Being turned down does not spare a request its clean-up; it happens once for the refused one
  // and once for the one with zero weight.
  EXPECT_EQ(refused->cleans, 1);
  EXPECT_EQ(zero->cleans, 1);
}

TEST_F(BrainTest, ConditionKeysAndStateSwitchersDecideWhoIsAsked) {
  engine::Random::SetShared(std::make_unique<FixedDraw>(1));
  Brain<Walker> brain(clock, &walker, true);
  std::shared_ptr<ProposeData<RunState>> global;
  auto conditional = Proposer<RunState>(1, &global);
  conditional->SetConditionKey("awake", true);
  brain.SetupGlobalSwitcher(conditional);
  std::shared_ptr<ProposeData<IdleState>> fromRun;
  // Asked only while the machine is in RunState, which the no-state switcher below brings about in
  // the first frame.
  brain.SetupStateSwitcher<RunState>(Proposer<IdleState>(1, &fromRun));
  std::shared_ptr<ProposeData<RunState>> fromNothing;
  brain.SetupNoStateSwitcher(Proposer<RunState>(1, &fromNothing));

  clock->FrameTick(0.1f);  // only the no-state switcher applies
  EXPECT_EQ(global->asked, 0);
  EXPECT_EQ(fromNothing->asked, 1);
  EXPECT_EQ(brain.BrainStateMachine()->CurrentStateType(), Type::Of<RunState>());

  // A key change alone does not activate the global switcher; the next re-evaluation does.
  brain.GetBrainKeys()->SetKey("awake", true);
  clock->FrameTick(0.1f);  // in RunState: the run-state switcher proposes idle
  EXPECT_EQ(global->asked, 0);
  EXPECT_EQ(fromRun->asked, 1);
  EXPECT_EQ(brain.BrainStateMachine()->CurrentStateType(), Type::Of<IdleState>());
  // The machine is in IdleState now, so neither the run-state nor the no-state switcher applies.
  // Over the three frames the global switcher is asked 0, 0 and 1 times, the no-state one 1, 0 and
  // 0 times.
  clock->FrameTick(0.1f);  // the state change re-evaluated the global switcher
  EXPECT_EQ(global->asked, 1);
  EXPECT_EQ(fromNothing->asked, 1);
}

TEST_F(BrainTest, DisablingStopsTheBrainAndRequestsNoState) {
  engine::Random::SetShared(std::make_unique<FixedDraw>(1));
  Brain<Walker> brain(clock, &walker, true);
  std::shared_ptr<ProposeData<RunState>> data;
  brain.SetupGlobalSwitcher(Proposer<RunState>(1, &data));
  clock->FrameTick(0.1f);
  ASSERT_TRUE(brain.BrainStateMachine()->IsCurrentStateValid());
  // Takes effect at once: the current state and the active switchers are gone before another frame
  // passes.
  brain.SetEnabledState(false);
  EXPECT_FALSE(brain.BrainStateMachine()->IsCurrentStateValid());
  EXPECT_TRUE(brain.ActiveSwitchers().empty());
  clock->FrameTick(0.1f);
  EXPECT_EQ(data->asked, 1);
  // The global switcher was not lost by disabling; it becomes active again and is asked on the
  // next tick, taking the count from 1 to 2.
  brain.SetEnabledState(true);
  clock->FrameTick(0.1f);
  EXPECT_EQ(data->asked, 2);
  brain.Clean();
  // Clean must give up the brain's tick listener, or the clock would go on calling it.
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
}

TEST_F(BrainTest, ModelBrainFollowsItsComponentState) {
  EntityTracker::Instance().Reset();
  engine::Random::SetShared(std::make_unique<FixedDraw>(1));
  auto entity = MakeEntity<EntityModel>();
  auto component = entity->AddComponent<EntityBrain>();
  {
    engine::ScopedLogCapture capture(true);
    // Before Setup there is no inner brain to pass the switcher to, so the call logs an error
    // instead of reaching for one.
    component->SetupGlobalSwitcher(nullptr);
    EXPECT_TRUE(
        capture->Contains(engine::LogLevel::Error,
                          "Trying to setup switcher without first calling 'Setup' on component"));
  }
  component->Setup(clock);
  // The model is not linked yet, so the component is not active; it is enabled though.
  ASSERT_NE(component->InternalBrain(), nullptr);
  EXPECT_EQ(component->BrainStateMachine()->Affected(), entity.get());
  component->SetEnabledState(false);
  EXPECT_FALSE(component->InternalBrain()->IsEnabled());
  component->SetEnabledState(true);
  EXPECT_TRUE(component->InternalBrain()->IsEnabled());
  // Removing the component also has to release the inner brain's tick listener, which the count
  // below confirms while the entity still exists.
  entity->RemoveComponent(component.get());
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
  entity->Destroy();
  entity->Destroy();
  EntityTracker::Instance().Reset();
}

}  // namespace
}  // namespace sumfire::testing
