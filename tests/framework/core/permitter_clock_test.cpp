// The permission gate and the frame clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/base_view.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/method_permitter.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "test_support.hpp"

namespace sumfire {
namespace {

using Log = std::vector<std::string>;

TEST(MethodPermitter, RunsAtOnceBetweenTheTwoEventsWhenFree) {
  MethodPermitter permitter;
  Log log;
  // Both handles stay in scope until the test ends, so the two handlers are attached for every
  // call below and the log shows the order of events and method.
  auto onExecuteRequesting = permitter.ExecuteRequestingEvent().Subscribe(
      [&](int id) { log.push_back("requesting " + std::to_string(id)); });
  auto onExecuteRequested = permitter.ExecuteRequestedEvent().Subscribe(
      [&](int id) { log.push_back("requested " + std::to_string(id)); });
  permitter.ExecuteWhenPermitted(2, [&] { log.push_back("run"); });
  // A null method is accepted: both events still fire for permission 3 and only the step between
  // them is missing.
  permitter.ExecuteWhenPermitted(3, nullptr);
  EXPECT_EQ(log, (Log{"requesting 2", "run", "requested 2", "requesting 3", "requested 3"}));
}

// The blocks are taken inside the requesting event, before the gate decides whether to run, so
// even the request that raised the event is parked.
TEST(MethodPermitter, ABlockFromTheRequestingEventParksTheMethodUntilEveryBlockIsReleased) {
  MethodPermitter permitter;
  Log log;
  MethodPermitter::Signaller first;
  MethodPermitter::Signaller second;
  auto onExecuteRequesting2 = permitter.ExecuteRequestingEvent().Subscribe([&](int id) {
    // BlockPermission fills `first`, so later requesting events for permission 1 add nothing. Two
    // requests for it therefore leave two open blocks, not four.
    if (id != 1 || first) return;
    permitter.BlockPermission(1, first);
    permitter.BlockPermission(1, second);
  });
  auto onExecuteRequested2 =
      permitter.ExecuteRequestedEvent().Subscribe([&](int) { log.push_back("requested"); });
  permitter.ExecuteWhenPermitted(1, [&] { log.push_back("A"); });
  permitter.ExecuteWhenPermitted(1, [&] { log.push_back("B"); });
  permitter.ExecuteWhenPermitted(2, [&] { log.push_back("other permission"); });
  // The requested event also fires for a method that was only parked: A and B each log "requested"
  // without having run. Permissions are counted apart, so permission 2 runs at once.
  EXPECT_EQ(log, (Log{"requested", "requested", "other permission", "requested"}));
  EXPECT_EQ(permitter.BlockCount(1), 2);

  first();
  EXPECT_EQ(log.size(), 4u) << "one block is still open";
  second();
  // The count falls from 2 to 1 to 0, and only at 0 do the parked methods run, in the order they
  // were asked for. Their late run raises no further requested event, so the log grows from 4 to
  // exactly 6.
  EXPECT_EQ(log, (Log{"requested", "requested", "other permission", "requested", "A", "B"}));
  EXPECT_FALSE(permitter.IsBlocked(1));
  // Extra releases of a free permission do nothing; the methods never run twice.
  first();
  second();
  permitter.PermissionGrantedSignal(1);
  EXPECT_EQ(log.size(), 6u);
}

// Intended: a signaller releases one block on every call, also when called again while the
// permission is still blocked by someone else.
TEST(MethodPermitter, EverySignallerCallReleasesOneBlock) {
  MethodPermitter permitter;
  MethodPermitter::Signaller a;
  MethodPermitter::Signaller b;
  permitter.BlockPermission(4, a);
  permitter.BlockPermission(4, b);
  int runs = 0;
  permitter.ExecuteWhenPermitted(4, [&] { ++runs; });
  // A signaller is not tied to the block it came with. Two calls of `a` take the count from 2 to 0
  // although `b` was never called, so a holder that calls twice ends someone else's block.
  a();
  a();
  EXPECT_EQ(runs, 1) << "the second call of the same signaller released the other block";
  EXPECT_EQ(permitter.BlockCount(4), 0);
}

TEST(MethodPermitter, ClearDropsParkedMethodsAndSignallersOutliveTheGate) {
  // Declared outside the inner scope so that it can still be called after the permitter is
  // destroyed.
  MethodPermitter::Signaller signaller;
  int runs = 0;
  {
    MethodPermitter permitter;
    permitter.BlockPermission(0, signaller);
    permitter.ExecuteWhenPermitted(0, [&] { ++runs; });
    permitter.Clear();
    signaller();
    EXPECT_EQ(runs, 0);
    // The gate stays usable after Clear. A new block and a new parked method are set up here so
    // that the destructor runs with one still waiting.
    permitter.BlockPermission(0, signaller);
    permitter.ExecuteWhenPermitted(0, [&] { ++runs; });
  }
  signaller();  // the gate is gone: harmless
  EXPECT_EQ(runs, 0);
}

TEST(MethodPermitter, ModelTeardownClearsItsGate) {
  auto model = MakeModel<testing::RecordingModel>("m");
  testing::RecordingView view;
  Controller::Link(*model, view);
  auto gate = model->GetMethodPermitter();
  MethodPermitter::Signaller signaller;
  gate->BlockPermission(1, signaller);
  int runs = 0;
  gate->ExecuteWhenPermitted(1, [&] { ++runs; });
  // Teardown drops the parked method, so releasing the block afterwards runs nothing, and the view
  // no longer reports a controller.
  model->Destroy();
  signaller();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(view.LinkingController(), nullptr);
}

TEST(TimekeeperModel, ScaledAndUnscaledClocksAndHandlerArguments) {
  auto clock = MakeModel<TimekeeperModel>();
  std::vector<std::pair<float, float>> calls;
  auto tick =
      clock->ListenToFrameTick([&](float dt, float scale) { calls.emplace_back(dt, scale); });
  clock->TimeScale = 0.45f;
  clock->FrameTick(0.1f);
  EXPECT_DOUBLE_EQ(clock->SecondsPassedSessionUnscaled(), static_cast<double>(0.1f));
  // The product is formed in float and then widened, because 0.1f * 0.45f differs from the double
  // 0.045 by more than this comparison allows. The decimal value is checked with a tolerance
  // instead.
  EXPECT_DOUBLE_EQ(clock->SecondsPassedSessionScaled(), static_cast<double>(0.1f * 0.45f));
  EXPECT_NEAR(clock->SecondsPassedSessionScaled(), 0.045, 1e-7);
  ASSERT_EQ(calls.size(), 1u);
  // Handlers get the raw frame time and the scale as two values, not their product.
  EXPECT_EQ(calls[0], std::make_pair(0.1f, 0.45f));

  // Paused frames are ignored entirely.
  std::vector<bool> pauseEvents;
  auto onTimePauseStateChanged =
      clock->TimePauseStateChangedEvent().Subscribe([&](bool p) { pauseEvents.push_back(p); });
  clock->SetPaused(true);
  clock->SetPaused(true);
  clock->FrameTick(1.0f);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_NEAR(clock->SecondsPassedSessionUnscaled(), 0.1, 1e-7);
  clock->SetPaused(false);
  clock->SetPaused(false);
  // Setting the state it already has raises no event, so four calls leave two entries.
  EXPECT_EQ(pauseEvents, (std::vector<bool>{true, false}));
  clock->TimeScale = 1.0f;
  clock->FrameTick(0.25f);
  // The paused second is missing from both sums: unscaled 0.1 + 0.25 = 0.35, scaled 0.045 + 0.25 =
  // 0.295. A new scale applies from the next frame and leaves time already counted as it was.
  EXPECT_NEAR(clock->SecondsPassedSessionUnscaled(), 0.35, 1e-6);
  EXPECT_NEAR(clock->SecondsPassedSessionScaled(), 0.295, 1e-6);
}

struct Ticker {
  int ticks = 0;
  void OnTick(float, float) { ++ticks; }
};

TEST(TimekeeperModel, SubscriptionFormsAndTeardownDropsEveryHandler) {
  auto clock = MakeModel<TimekeeperModel>();
  Ticker ticker;
  auto first = clock->ListenToFrameTick<&Ticker::OnTick>(&ticker);
  // The same method on the same object may be subscribed twice. Each handle stands for its own
  // subscription, so one frame adds two ticks.
  auto second = clock->ListenToFrameTick<&Ticker::OnTick>(&ticker);
  auto owner = std::make_shared<int>(0);
  int ownerTicks = 0;
  auto guarded =
      clock->ListenToFrameTick(engine::Lifetime::Of(owner), [&](float, float) { ++ownerTicks; });
  clock->FrameTick(0.1f);
  EXPECT_EQ(ticker.ticks, 2);
  second.Reset();
  owner.reset();
  clock->FrameTick(0.1f);
  // Only `first` is left after the reset, so the count goes from 2 to 3.
  EXPECT_EQ(ticker.ticks, 3);
  EXPECT_EQ(ownerTicks, 1) << "skipped once its owner is gone";

  clock->Destroy();
  // A repeated Destroy is allowed. The handlers are dropped although `first` and `guarded` are
  // still held, and a later FrameTick reaches nobody.
  clock->Destroy();
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
  clock->FrameTick(0.1f);
  EXPECT_EQ(ticker.ticks, 3);
}

}  // namespace
}  // namespace sumfire
