/*
 * Pins down what an event does when its handlers change it while it is being raised. Each table
 * case subscribes handlers that append a letter and the raised value to a log, then a common loop
 * raises the case's values and compares the whole string, so order, repeats and omissions all
 * show. The tokens returned by subscribing are kept for the length of a case, because a dropped
 * token removes its handler. The later tests cover events that die during a raise, moved tokens,
 * ownership cycles, throwing handlers and lifetimes.
 */
#include "engine/core/event.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sumfire::engine {
namespace {

struct Listener {
  std::string* log;
  char name;
  void On(int v) { *log += name + std::to_string(v); }
};

// The tokens of one case, at stable addresses so that handlers can reset them.
struct Tokens {
  // The vector may reallocate as it grows, but that moves only the unique pointers; the
  // subscriptions stay where handlers point.
  std::vector<std::unique_ptr<Subscription>> all;
  Subscription* Keep(Subscription token) {
    all.push_back(std::make_unique<Subscription>(std::move(token)));
    return all.back().get();
  }
};

// Setup runs once, then the raises follow in order; expected is the log over all of them together.
struct ReentrancyCase {
  const char* name;
  std::function<void(EventSource<int>& ev, Tokens& tokens, std::string& log)> setup;
  std::vector<int> raises;
  std::string expected;
};

// One table of re-entrancy cases, each asserting the whole call sequence over its raises.
TEST(EventTest, ReentrancyAndRemovalRules) {
  const std::vector<ReentrancyCase> cases = {
      {"a handler subscribed twice runs twice; resetting one token removes only that one",
       [](EventSource<int>& ev, Tokens& tokens, std::string& log) {
         auto* first = tokens.Keep(ev.Subscribe([&log](int v) { log += "a" + std::to_string(v); }));
         tokens.Keep(ev.Subscribe([&log](int v) { log += "a" + std::to_string(v); }));
         // Subscribed last, so both others have run by the time it resets the first: "a1a1", then
         // a single "a2".
         tokens.Keep(ev.Subscribe([first](int v) {
           if (v == 1) first->Reset();
         }));
       },
       {1, 2},
       "a1a1a2"},
      {"self-removal: a handler resets its own token and runs no more",
       [](EventSource<int>& ev, Tokens& tokens, std::string& log) {
         // The handler needs its token's address before Subscribe has returned it, so it captures
         // a shared slot that is filled in afterwards. Shared ownership keeps the slot alive after
         // setup returns.
         auto self = std::make_shared<Subscription*>(nullptr);
         *self = tokens.Keep(ev.Subscribe([&log, self](int v) {
           log += "s" + std::to_string(v);
           (*self)->Reset();
         }));
         tokens.Keep(ev.Subscribe([&log](int v) { log += "b" + std::to_string(v); }));
       },
       {1, 2},
       "s1b1b2"},
      {"Subscription::Reset during a raise on a handler that already ran: gone from the next",
       [](EventSource<int>& ev, Tokens& tokens, std::string& log) {
         auto* early = tokens.Keep(ev.Subscribe([&log](int v) { log += "e" + std::to_string(v); }));
         tokens.Keep(ev.Subscribe([&log, early](int v) {
           log += "r" + std::to_string(v);
           early->Reset();
           early->Reset();  // twice is harmless
         }));
       },
       {1, 2},
       "e1r1r2"},
      {"removing a handler that has not run yet: it still runs in this raise",
       [](EventSource<int>& ev, Tokens& tokens, std::string& log) {
         // A raise works through the handlers it started with, so b still runs for 3 and is
         // missing from 4.
         auto later = std::make_shared<Subscription*>(nullptr);
         tokens.Keep(ev.Subscribe([&log, later](int v) {
           log += "x" + std::to_string(v);
           (*later)->Reset();
         }));
         *later = tokens.Keep(ev.Subscribe([&log](int v) { log += "b" + std::to_string(v); }));
       },
       {3, 4},
       "x3b3x4"},
      {"subscribing during a raise: the new handler first runs in the next raise",
       [](EventSource<int>& ev, Tokens& tokens, std::string& log) {
         tokens.Keep(ev.Subscribe([&ev, &tokens, &log](int v) {
           log += "n" + std::to_string(v);
           // The check for 1 keeps the second raise from adding yet another handler.
           if (v == 1) tokens.Keep(ev.Subscribe([&log](int w) { log += "a" + std::to_string(w); }));
         }));
       },
       {1, 2},
       "n1n2a2"},
      {"subscribing during a nested raise: neither raise calls it, the next one does",
       [](EventSource<int>& ev, Tokens& tokens, std::string& log) {
         // Raise 1 logs o1 and nests raise 9, which logs o9 and i9 and adds the new handler. The
         // outer raise then finishes with i1, still without it, and raise 2 gives o2i2a2. The
         // check for 1 also stops the nesting from recursing.
         tokens.Keep(ev.Subscribe([&ev, &tokens, &log](int v) {
           log += "o" + std::to_string(v);
           if (v == 1) ev.Raise(9);
         }));
         tokens.Keep(ev.Subscribe([&tokens, &ev, &log](int v) {
           log += "i" + std::to_string(v);
           if (v == 9) tokens.Keep(ev.Subscribe([&log](int w) { log += "a" + std::to_string(w); }));
         }));
       },
       {1, 2},
       "o1o9i9i1o2i2a2"},
      {"a nested raise sees a handler subscribed by the outer raise before it began",
       [](EventSource<int>& ev, Tokens& tokens, std::string& log) {
         tokens.Keep(ev.Subscribe([&ev, &tokens, &log](int v) {
           log += "n" + std::to_string(v);
           if (v != 1) return;
           // The subscription comes before the nested raise starts, so that raise includes it (a9)
           // while the outer one, already under way, does not (no a1).
           tokens.Keep(ev.Subscribe([&log](int w) { log += "a" + std::to_string(w); }));
           ev.Raise(9);
         }));
       },
       {1, 2},
       "n1n9a9n2a2"},
      {"removing all during a raise: the rest of this raise runs, the next finds none",
       [](EventSource<int>& ev, Tokens& tokens, std::string& log) {
         tokens.Keep(ev.Subscribe([&ev, &log](int v) {
           log += "c" + std::to_string(v);
           // Clearing acts like removal by token: d still gets 3, and the raise of 4 calls nobody.
           ev.Clear();
         }));
         tokens.Keep(ev.Subscribe([&log](int v) { log += "d" + std::to_string(v); }));
       },
       {3, 4},
       "c3d3"},
      {"a guarded handler whose life ended earlier in the same raise is skipped",
       [](EventSource<int>& ev, Tokens& tokens, std::string& log) {
         // Resetting the optional destroys the life token. Unlike a removed subscription, which
         // still runs in the current raise, a guarded handler is checked just before its call and
         // skipped at once.
         auto life = std::make_shared<std::optional<LifeToken>>(std::in_place);
         tokens.Keep(ev.Subscribe([&log, life](int v) {
           log += "k" + std::to_string(v);
           life->reset();
         }));
         tokens.Keep(ev.Subscribe(**life, [&log](int v) { log += "g" + std::to_string(v); }));
       },
       {1, 2},
       "k1k2"},
      {"member handlers, plain and guarded",
       [](EventSource<int>& ev, Tokens& tokens, std::string& log) {
         // Static because the subscriptions keep only the listeners' addresses and are called
         // after setup has returned.
         static Listener a, b;
         a = Listener{&log, 'a'};
         b = Listener{&log, 'b'};
         tokens.Keep(ev.Subscribe<&Listener::On>(&a));
         tokens.Keep(ev.Subscribe<&Listener::On>(Lifetime::Forever(), &b));
       },
       {1},
       "a1b1"},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    EventSource<int> ev;
    // Declared after the event and the log, so the tokens go first and unsubscribe while both
    // still exist.
    Tokens tokens;
    c.setup(ev, tokens, log);
    for (int v : c.raises) ev.Raise(v);
    EXPECT_EQ(log, c.expected);
  }
}

// The second handler still runs after the event is deleted, so a raise must not depend on the
// event object staying alive. Tokens outlive their event too: they turn inactive and can still be
// reset.
TEST(EventTest, OwnerDestroyedMidRaiseAndTokens) {
  std::string log;
  auto ev = std::make_unique<EventSource<>>();
  Subscription first = ev->Subscribe([&] {
    log += "1";
    ev.reset();  // the owner dies inside its own raise
  });
  Subscription second = ev->Subscribe([&] { log += "2"; });
  ev->Raise();
  EXPECT_EQ(log, "12");
  EXPECT_FALSE(first.Active());
  first.Reset();  // the event is gone: harmless

  EventSource<> other;
  Subscription token = other.Subscribe([&] { log += "t"; });
  other.Raise();
  // Moving hands the subscription over without interrupting it: the next raise logs the second
  // "t", and none follows once the token is assigned over.
  Subscription moved = std::move(token);
  EXPECT_FALSE(token.Active());
  EXPECT_TRUE(moved.Active());
  token.Reset();  // the moved-from token owns nothing
  other.Raise();
  moved = Subscription();  // assigning over a token unsubscribes it
  other.Raise();
  EXPECT_EQ(log, "12tt");
  EXPECT_TRUE(other.Empty());
  {
    Subscription scoped = other.Subscribe([] {});
    EXPECT_EQ(other.Count(), 1u);
  }
  EXPECT_TRUE(other.Empty()) << "leaving the scope unsubscribes";
}

// A handler whose captures own the token of its own subscription: dropping the list frees the
// handler, whose token then reaches back into the same event.
TEST(EventTest, HandlerOwningItsOwnTokenIsFreedSafely) {
  EventSource<> ev;
  struct Holder {
    Subscription token;
  };
  auto holder = std::make_shared<Holder>();
  // This closes a cycle: the event owns the handler, the handler its holder, and the holder the
  // token that refers to the event.
  holder->token = ev.Subscribe([holder] {});
  std::weak_ptr<Holder> weak = holder;
  holder.reset();
  EXPECT_FALSE(weak.expired()) << "the handler keeps its holder";
  // Freeing the handler destroys its token, which calls back into this event while it is still
  // clearing; the list must be in a valid state by then.
  ev.Clear();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(ev.Empty());
}

TEST(EventTest, GuardedRaiseKeepsGoingAfterAThrow) {
  std::string log;
  EventSource<> ev;
  // Subscribed first, so "after" appears only if the exception is caught for each handler
  // separately.
  Subscription boom = ev.Subscribe([&] { throw std::runtime_error("boom"); });
  Subscription after = ev.Subscribe([&] { log += "after"; });
  Log::SetConsoleEnabled(false);
  ScopedLogCapture capture;
  ev.RaiseGuarded("test");
  // The console switch is static, so it has to be turned back on for the tests that follow.
  Log::SetConsoleEnabled(true);
  EXPECT_EQ(log, "after");
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "boom"));
}

// Lifetimes of the guarded form: a shared owner, a token ended early, forever.
TEST(EventTest, LifetimesEndWithTheirOwner) {
  auto owner = std::make_shared<int>(1);
  const Lifetime ofOwner = Lifetime::Of(owner);
  LifeToken token;
  const Lifetime ofToken = token;
  EXPECT_TRUE(ofOwner.Alive());
  EXPECT_TRUE(ofToken.Alive());
  {
    // Holding shares ownership, so the integer survives the owner's reset until this scope ends;
    // the lifetime alone does not keep it alive.
    const Lifetime::Held held = ofOwner.Hold();
    owner.reset();
    EXPECT_TRUE(ofOwner.Alive()) << "a held owner stays in memory";
  }
  EXPECT_FALSE(ofOwner.Alive());
  token.End();
  EXPECT_FALSE(ofToken.Alive());
  EXPECT_TRUE(Lifetime::Forever().Alive());
  LifeToken original;
  LifeToken copy = original;  // a copy is a new life
  const Lifetime ofOriginal = original;
  copy.End();
  EXPECT_TRUE(ofOriginal.Alive());
}

}  // namespace
}  // namespace sumfire::engine
