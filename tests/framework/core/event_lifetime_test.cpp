// Re-entrancy and lifetime of the events raised by models: the frame tick of the clock, which
// is the event that every gameplay model depends on.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "framework/core/base_view.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "test_support.hpp"

namespace sumfire {
namespace {

using testing::Record;
using testing::TakeLog;

// The tokens of one case; a handler may reset one of them (they have stable addresses).
struct Tokens {
  // Each token has its own heap allocation, so the pointer that Keep returns stays valid when the
  // vector grows, including when a handler keeps another token during a raise.
  std::vector<std::unique_ptr<engine::Subscription>> all;
  engine::Subscription* Keep(engine::Subscription token) {
    all.push_back(std::make_unique<engine::Subscription>(std::move(token)));
    return all.back().get();
  }
};

// One row of the table: setup subscribes the handlers, the clock is ticked the given number of
// times, and what was recorded over those ticks together must equal expected.
struct ReentrancyCase {
  const char* name;
  int ticks;
  // Subscribes the handlers. `clock` is the only owner of the clock: a handler may reset it.
  std::function<void(std::shared_ptr<TimekeeperModel>& clock, Tokens& tokens)> setup;
  std::vector<std::string> expected;
};

TEST(ModelEventReentrancy, CallSequencesFollowTheSubscriptionsOfEachRaise) {
  const std::vector<ReentrancyCase> cases = {
      {"handler unsubscribes itself",
       2,
       [](std::shared_ptr<TimekeeperModel>& clock, Tokens& tokens) {
         // The token exists only once ListenToFrameTick has returned, so the handler captures a
         // shared slot that is filled afterwards. That is early enough because no tick is raised
         // during setup. The first tick gives A and B, the second B alone.
         auto self = std::make_shared<engine::Subscription*>(nullptr);
         *self = tokens.Keep(clock->ListenToFrameTick([self](float, float) {
           Record("A");
           (*self)->Reset();
         }));
         tokens.Keep(clock->ListenToFrameTick([](float, float) { Record("B"); }));
       },
       {"A", "B", "B"}},
      {"handler unsubscribes a later one, which still runs in this raise",
       2,
       [](std::shared_ptr<TimekeeperModel>& clock, Tokens& tokens) {
         // Resetting the later token does not shorten the raise in progress: tick one gives A and
         // B, tick two only A. On tick two the handler resets the same token again, which must be
         // harmless.
         auto later = std::make_shared<engine::Subscription*>(nullptr);
         tokens.Keep(clock->ListenToFrameTick([later](float, float) {
           Record("A");
           (*later)->Reset();
         }));
         *later = tokens.Keep(clock->ListenToFrameTick([](float, float) { Record("B"); }));
       },
       {"A", "B", "A"}},
      {"handler subscribes a new one, first called in the next raise",
       2,
       [](std::shared_ptr<TimekeeperModel>& clock, Tokens& tokens) {
         auto* raw = clock.get();
         // The flag limits the handler to one new subscription; without it the handler would add
         // another C on every tick. C is missing from the first tick and comes last in the second.
         auto added = std::make_shared<bool>(false);
         tokens.Keep(clock->ListenToFrameTick([raw, added, &tokens](float, float) {
           Record("A");
           if (*added) return;
           *added = true;
           tokens.Keep(raw->ListenToFrameTick([](float, float) { Record("C"); }));
         }));
         tokens.Keep(clock->ListenToFrameTick([](float, float) { Record("B"); }));
       },
       {"A", "B", "A", "B", "C"}},
      {"a handler subscribed twice runs twice; resetting one token removes one",
       2,
       [](std::shared_ptr<TimekeeperModel>& clock, Tokens& tokens) {
         // The handler is copied for each subscription, but the copies share this slot and the
         // counter. In tick one the second call brings the count to 2 and resets its own token
         // while running. Tick two therefore has one D, three in total.
         auto second = std::make_shared<engine::Subscription*>(nullptr);
         auto ticks = std::make_shared<int>(0);
         auto handler = [second, ticks](float, float) {
           Record("D");
           if (++*ticks == 2) (*second)->Reset();
         };
         tokens.Keep(clock->ListenToFrameTick(handler));
         *second = tokens.Keep(clock->ListenToFrameTick(handler));
       },
       {"D", "D", "D"}},
      {"a guarded handler whose life ends earlier in the raise is skipped",
       2,
       [](std::shared_ptr<TimekeeperModel>& clock, Tokens& tokens) {
         // The optional lets a handler end the life at a chosen moment. Unlike a reset token,
         // whose handler still runs in the current raise, an ended life is respected at once, so G
         // is absent even from the first tick.
         auto life = std::make_shared<std::optional<engine::LifeToken>>(std::in_place);
         tokens.Keep(clock->ListenToFrameTick([life](float, float) {
           Record("A");
           life->reset();
         }));
         tokens.Keep(clock->ListenToFrameTick(**life, [](float, float) { Record("G"); }));
       },
       {"A", "A"}},
      {"the raising model is destroyed and released by a handler mid-raise",
       2,
       [](std::shared_ptr<TimekeeperModel>& clock, Tokens& tokens) {
         std::weak_ptr<TimekeeperModel> weak = clock;
         // This points at the variable of the test loop, so the handler can empty the very pointer
         // that owns the clock. The second handler captures a weak pointer instead, as a shared
         // one would keep the clock alive.
         auto* owner = &clock;
         tokens.Keep(clock->ListenToFrameTick([owner](float, float) {
           Record("A");
           auto& model = *owner;
           model->Destroy();
           model->Destroy();  // not linked: the second call tears it down
           model.reset();     // the last owner lets go in the middle of the raise
         }));
         tokens.Keep(clock->ListenToFrameTick([weak](float, float) {
           // Subscribed when the raise began: still called, and the model is still there.
           auto model = weak.lock();
           Record(model && model->IsDestroyed() ? "B:destroyed" : "B:alive");
         }));
       },
       {"A", "B:destroyed"}},
      {"nested raise sees the subscriptions as they are when it begins",
       1,
       [](std::shared_ptr<TimekeeperModel>& clock, Tokens& tokens) {
         // Trace: the outer raise calls A at depth 0, which subscribes N and raises again at depth
         // 1. The inner raise runs A1, B1 and N1. Back at depth 0 the outer raise goes on with B0
         // but not N, which was added after it began.
         auto* raw = clock.get();
         auto depth = std::make_shared<int>(0);
         tokens.Keep(clock->ListenToFrameTick([raw, depth, &tokens](float, float) {
           Record("A" + std::to_string(*depth));
           // Stops the recursion: the nested raise calls this same handler again, and without the
           // check it would subscribe and raise without end.
           if (*depth > 0) return;
           ++*depth;
           tokens.Keep(raw->ListenToFrameTick(
               [depth](float, float) { Record("N" + std::to_string(*depth)); }));
           raw->FrameTick(0.5f);
           --*depth;
         }));
         tokens.Keep(clock->ListenToFrameTick(
             [depth](float, float) { Record("B" + std::to_string(*depth)); }));
       },
       {"A0", "A1", "B1", "N1", "B0"}},
      {"a throwing handler does not stop the others, in this or later ticks",
       2,
       [](std::shared_ptr<TimekeeperModel>& clock, Tokens& tokens) {
         // The throwing handler also keeps its subscription, so A appears again in the second
         // tick.
         tokens.Keep(clock->ListenToFrameTick([](float, float) {
           Record("A");
           throw std::runtime_error("boom");
         }));
         tokens.Keep(clock->ListenToFrameTick([](float, float) { Record("B"); }));
       },
       {"A", "B", "A", "B"}},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ScopedLogCapture capture(true);
    // Empties the record, so calls left from an earlier case cannot reach this comparison.
    TakeLog();
    // Declared before the clock and so destroyed after it: the tokens must cope with a clock that
    // is already gone. Handlers that capture tokens by reference also rely on it outliving the
    // ticks.
    Tokens tokens;
    std::shared_ptr<TimekeeperModel> clock = MakeModel<TimekeeperModel>();
    c.setup(clock, tokens);
    std::weak_ptr<TimekeeperModel> weak = clock;
    for (int i = 0; i < c.ticks; ++i) {
      // The locked pointer owns the clock for the length of the call, so a handler that resets the
      // clock variable does not free the object during the raise. If the clock is already gone,
      // the tick is skipped.
      if (auto alive = weak.lock()) alive->FrameTick(0.1f);
    }
    EXPECT_EQ(TakeLog(), c.expected);
    clock.reset();
    EXPECT_TRUE(weak.expired()) << "the clock is freed once nobody holds it";
  }
}

TEST(ModelEventReentrancy, ThrowingFrameHandlerIsLoggedWithItsMessage) {
  engine::ScopedLogCapture capture(true);
  auto clock = MakeModel<TimekeeperModel>();
  auto token =
      clock->ListenToFrameTick([](float, float) { throw std::runtime_error("handler exploded"); });
  clock->FrameTick(0.1f);
  // The exception does not leave FrameTick; its text must turn up in an error entry of the
  // captured log.
  EXPECT_TRUE(capture.Sink().Contains(engine::LogLevel::Error, "handler exploded"));
}

// A model torn down by one handler of its own event while later handlers still expect it:
// the memory stays valid until the end of its application's frame even when every owner has
// let go.
TEST(ModelEventReentrancy, TornDownModelStaysReadableUntilTheFrameEnds) {
  testing::SceneViewHost host;
  auto model = MakeModel<testing::RecordingModel>("m");
  Controller::Link(*model, host.NewView("v"));
  TakeLog();
  // From here on the model is observed without owning it. The first destroy handler empties the
  // shared pointer, so the later steps have to go through these two.
  BaseModel* raw = model.get();
  std::weak_ptr<BaseModel> weak = model->WeakSelf();
  bool sawDestroyed = false;
  // Subscribed first so that it runs first: the test's owner is gone before the next handler reads
  // the model through the raw pointer.
  auto onDestroy = model->DestroyEvent().Subscribe([&model](BaseModel*) { model.reset(); });
  auto onDestroy2 = model->DestroyEvent().Subscribe(
      [&sawDestroyed, raw](BaseModel*) { sawDestroyed = raw->IsDestroyed(); });
  raw->Destroy();
  EXPECT_TRUE(sawDestroyed);
  // The following read through the raw pointer is valid only while this holds, so it must stay
  // ahead of host.Frame(), which releases the model.
  EXPECT_FALSE(weak.expired()) << "held until the end of the frame";
  EXPECT_TRUE(raw->IsDestroyed());
  host.Frame();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace sumfire
