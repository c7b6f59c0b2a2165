#include "engine/core/event.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sumfire::engine {
namespace {

struct Listener {
  std::string* log;
  char name;
  void On(int v) { *log += name + std::to_string(v); }
};

// One table of re-entrancy cases, each asserting the whole call sequence.
TEST(EventTest, ReentrancyAndRemovalRules) {
  std::string log;
  EventSource<int> ev;
  Listener a{&log, 'a'}, b{&log, 'b'};

  // A duplicate runs twice; removing removes one subscription.
  ev.Add<&Listener::On>(&a);
  ev.Add<&Listener::On>(&a);
  ev.Raise(1);
  EXPECT_EQ(log, "a1a1");
  EXPECT_TRUE(ev.Remove<&Listener::On>(&a));
  log.clear();
  ev.Raise(2);
  EXPECT_EQ(log, "a2");

  // A handler that removes another which has not run yet: it still runs in this raise.
  log.clear();
  ev.Clear();
  ev.Add([&](int v) {
    log += "x" + std::to_string(v);
    ev.Remove<&Listener::On>(&b);
  });
  ev.Add<&Listener::On>(&b);
  ev.Raise(3);
  EXPECT_EQ(log, "x3b3");
  log.clear();
  ev.Raise(4);
  EXPECT_EQ(log, "x4");

  // A handler added during a raise first runs in the next raise; a nested raise sees it.
  log.clear();
  ev.Clear();
  bool nested = false;
  ev.Add([&](int v) {
    log += "n" + std::to_string(v);
    if (!nested) {
      nested = true;
      ev.Add<&Listener::On>(&a);
      ev.Raise(9);
    }
  });
  ev.Raise(5);
  EXPECT_EQ(log, "n5n9a9");
  log.clear();
  ev.Raise(6);
  EXPECT_EQ(log, "n6a6");
}

TEST(EventTest, OwnerDestroyedMidRaiseAndTokens) {
  std::string log;
  auto ev = std::make_unique<EventSource<>>();
  ev->Add([&] {
    log += "1";
    ev.reset();  // the owner dies inside its own raise
  });
  ev->Add([&] { log += "2"; });
  ev->Raise();
  EXPECT_EQ(log, "12");

  EventSource<> other;
  Subscription token = other.Subscribe([&] { log += "t"; });
  other.Raise();
  token.Reset();
  other.Raise();
  EXPECT_EQ(log, "12t");
  {
    auto gone = std::make_unique<EventSource<>>();
    token = gone->Subscribe([] {});
  }
  token.Reset();  // the event is gone: harmless
  EXPECT_FALSE(token.Active());
}

TEST(EventTest, GuardedRaiseKeepsGoingAfterAThrow) {
  std::string log;
  EventSource<> ev;
  ev.Add([&] { throw std::runtime_error("boom"); });
  ev.Add([&] { log += "after"; });
  Log::SetConsoleEnabled(false);
  ScopedLogCapture capture;
  ev.RaiseGuarded("test");
  Log::SetConsoleEnabled(true);
  EXPECT_EQ(log, "after");
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "boom"));
}

// Bulk removal outside and inside a raise: every matching subscription goes, others stay.
TEST(EventTest, ClearAndRemoveAllOfRemoveEveryMatch) {
  std::string log;
  EventSource<int> ev;
  Listener a{&log, 'a'}, b{&log, 'b'};
  for (int i = 0; i < 3; ++i) ev.Add<&Listener::On>(&a);
  ev.Add<&Listener::On>(&b);
  ev.Add<&Listener::On>(&a);
  ev.RemoveAllOf(&a);
  EXPECT_EQ(ev.Count(), 1u);
  ev.Raise(1);
  EXPECT_EQ(log, "b1");

  for (int i = 0; i < 3; ++i) ev.Add([&](int) { log += "x"; });
  ev.Clear();
  EXPECT_TRUE(ev.Empty());
  log.clear();
  ev.Raise(2);
  EXPECT_EQ(log, "");

  // Clear inside a raise: the handlers of that raise that have not run yet still run (they
  // were subscribed when it began); the next raise finds none.
  ev.Add([&](int v) {
    log += "c" + std::to_string(v);
    ev.Clear();
  });
  ev.Add([&](int v) { log += "d" + std::to_string(v); });
  ev.Raise(3);
  ev.Raise(4);
  EXPECT_EQ(log, "c3d3");
  EXPECT_TRUE(ev.Empty());
}

}  // namespace
}  // namespace sumfire::engine
