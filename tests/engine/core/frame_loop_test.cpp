// The frame loop: step order, timers and tasks on engine time, application notifications.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace sumfire::engine {
namespace {

// Adds nothing to its base; it serves as an owner for timers and tasks.
struct Plain : Behaviour {};

// Marks when the engine calls the component's own hooks, to set them against the phase handlers.
struct Note : Behaviour {
  std::string* log;
  explicit Note(std::string* l) : log(l) {}
  void OnUpdate(float) override { *log += "update "; }
  void OnDestroyed() override { *log += "destroyed "; }
};

TEST(FrameLoopTest, StepsRunInTheDocumentedOrder) {
  std::string log;
  Application app;
  app.Scenes().Register("Main",
                        [&](Scene& scene) { scene.CreateObject("N").AddComponent<Note>(&log); });
  app.Scenes().Register("Next", [&](Scene&) { log += "build-next "; });
  app.LoadScene("Main");
  std::vector<Subscription> handlers;
  // The phases are listed out of order on purpose: the log can then come out right only if the
  // phase, not the order of registration, decides.
  for (FramePhase phase : {FramePhase::Render, FramePhase::Input, FramePhase::LateUpdate,
                           FramePhase::Tweens, FramePhase::Contacts, FramePhase::Destroy,
                           FramePhase::SceneLoad, FramePhase::Tasks, FramePhase::Update}) {
    handlers.push_back(app.AddPhaseHandler(phase, std::string(ToString(phase)),
                                           [&log, phase](Application&, const FrameInfo&) {
                                             log += std::string(ToString(phase)) + " ";
                                           }));
  }
  // A timer with no delay fires in the coming frame, after LateUpdate and before the Tasks
  // handlers. What it asks for is put off to later steps of that frame: the object is torn down in
  // the destroy step, and the scene switches after that.
  app.CallLater(0, [&] {
    log += "timer ";
    // Destroyed in the destroy step, then the scene switch.
    app.ActiveScene()->Find("N")->Destroy();
    app.LoadScene("Next");
  });
  app.Advance(1.0 / 60);
  // The engine's own work in a phase comes before the handlers added to it: "update" before
  // "Update", "timer" before "Tasks", "destroyed" before "Destroy", "build-next" before
  // "SceneLoad".
  EXPECT_EQ(log,
            "Input update Update LateUpdate timer Tasks Tweens Contacts destroyed Destroy "
            "build-next SceneLoad Render ");
  EXPECT_EQ(app.FrameCount(), 1u);
  EXPECT_DOUBLE_EQ(app.Time(), 1.0 / 60);
}

TEST(FrameLoopTest, PhaseHandlersAreGuardedAndRemovable) {
  ScopedLogCapture capture(true);
  Application app;
  int good = 0;
  // Registered ahead of the good handler, so the count of 2 shows that the throw is caught per
  // handler and the rest of the phase still runs.
  Subscription bad =
      app.AddPhaseHandler(FramePhase::Tweens, "bad",
                          [](Application&, const FrameInfo&) { throw std::runtime_error("boom"); });
  Subscription goodHandler = app.AddPhaseHandler(FramePhase::Tweens, "good",
                                                 [&](Application&, const FrameInfo&) { ++good; });
  app.Advance(0.1);
  app.Advance(0.1);
  EXPECT_EQ(good, 2);
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "frame handler 'bad' (Tweens): boom"));
  EXPECT_TRUE(goodHandler.Active());
  goodHandler.Reset();
  EXPECT_FALSE(goodHandler.Active());
  app.Advance(0.1);
  EXPECT_EQ(good, 2);
  // Advance is not re-entrant.
  Subscription nested = app.AddPhaseHandler(
      FramePhase::Input, "nested", [](Application& a, const FrameInfo&) { a.Advance(0.1); });
  // The handler's inner call to Advance is refused with a logged error instead of starting a
  // second frame.
  app.Advance(0.1);
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "inside a frame"));
}

TEST(FrameLoopTest, DelayedAndRepeatingCallsFollowEngineTime) {
  ScopedLogCapture capture(true);
  Application app;
  std::vector<std::string> fired;
  // Tags each call with the frame it ran in, so one list shows both order and timing.
  auto at = [&](const char* what) {
    fired.push_back(std::string(what) + "@" + std::to_string(app.FrameCount()));
  };
  app.CallLater(0.5, [&] { at("half"); });
  app.CallLater(0.5, [&] { at("half-second"); });  // same due time: scheduling order
  app.CallLater(0.25, [&] { at("quarter"); });
  auto repeating = app.CallRepeating(1.0, 1.0, [&] { at("every"); });
  auto cancelled = app.CallLater(0.5, [&] { at("never"); });
  cancelled.Cancel();
  // A throwing call stays scheduled: one run in each of the 12 frames, each leaving one error in
  // the capture.
  app.CallRepeating(0.25, 0.25, [&] {
    at("throws");
    throw std::runtime_error("timer failure");
  });
  // A call scheduled from a call with delay 0 waits for the next frame.
  app.CallLater(0.75, [&] { app.CallLater(0, [&] { at("chained"); }); });

  // Steps of 0.25 are exact in binary, so due times are met precisely and the frame numbers are
  // certain.
  for (int i = 0; i < 12; ++i) app.Advance(0.25);  // frames 1..12, time 0.25..3.0
  // Within a frame, calls run by due time and then by scheduling order. In frame 4 the chained
  // call, due at 0.75, comes before the two due at 1.0.
  std::vector<std::string> expected = {"quarter@1",     "throws@1", "half@2",
                                       "half-second@2", "throws@2", "throws@3",
                                       "chained@4",     "every@4",  "throws@4"};
  // Keep only the first frames for a readable comparison.
  std::vector<std::string> firstFour;
  // Requiring "@" right before the last character drops frames 10 to 12, whose last digit alone
  // would let them through.
  for (const auto& f : fired)
    if (f.back() <= '4' && f[f.size() - 2] == '@') firstFour.push_back(f);
  EXPECT_EQ(firstFour, expected);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), std::string("every@8")), 1);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), std::string("every@12")), 1);
  EXPECT_EQ(std::count_if(fired.begin(), fired.end(),
                          [](const std::string& f) { return f.starts_with("throws"); }),
            12);
  EXPECT_TRUE(repeating.IsActive());
  repeating.Cancel();
  EXPECT_FALSE(repeating.IsActive());
  EXPECT_EQ(capture->Count(LogLevel::Error), 12u);

  // A long frame runs a repeating call once, and the schedule keeps its cadence.
  int runs = 0;
  app.CallRepeating(0.1, 0.1, [&] { ++runs; });
  // The clock goes from 3.0 to 4.0 and the call due at 3.1 runs once. Its next due time is 3.2,
  // not 4.1, so it is already overdue and even a frame of zero length runs it again.
  app.Advance(1.0);
  EXPECT_EQ(runs, 1);
  app.Advance(0.0);
  EXPECT_EQ(runs, 2);
}

TEST(FrameLoopTest, CallsAndTasksOfADestroyedOwnerStop) {
  Application app;
  app.Scenes().Register("Main", [](Scene& scene) { scene.CreateObject("Owner"); });
  app.LoadScene("Main");
  auto& owner = app.ActiveScene()->Find("Owner")->AddComponent<Plain>();
  int calls = 0, steps = 0;
  auto timer = owner.CallRepeating(0, 0.1, [&] { ++calls; });
  // The counter is passed as a parameter and not captured: the lambda object dies at the end of
  // this statement, while a coroutine keeps its parameters in its own frame. The other task
  // lambdas follow the same rule.
  auto task = owner.StartTask([](int& n) -> Task {
    for (;;) {
      ++n;
      co_await NextFrame();
    }
  }(steps));
  app.Advance(0.1);
  EXPECT_EQ(calls, 1);
  // The task runs up to its first wait as soon as it is started, so one frame later it has counted
  // twice, whereas the timer has fired once.
  EXPECT_EQ(steps, 2);
  // Timers and tasks end right at this call; they do not wait for the destroy step of the next
  // frame.
  owner.Object().Destroy();
  EXPECT_FALSE(timer.IsActive());
  EXPECT_FALSE(task.IsRunning());
  app.Advance(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(steps, 2);
}

TEST(FrameLoopTest, TasksWaitOnEngineTimeAndEndCleanly) {
  ScopedLogCapture capture(true);
  Application app;
  std::string log;
  auto stamp = [&](const std::string& what) {
    log += what + "@" + std::to_string(app.FrameCount()) + " ";
  };
  // Lives as a local inside a coroutine, so its destructor shows when the coroutine's frame is
  // freed.
  struct Guard {
    std::string* log;
    ~Guard() { *log += "locals-destroyed "; }
  };

  auto waits = app.StartTask([](auto stamp) -> Task {
    stamp("begin");
    co_await WaitSeconds(0.5);
    stamp("half");
    co_await NextFrame();
    stamp("next");
    // Waiting zero seconds still gives up the current frame: "next" is stamped in frame 3 and
    // "zero" in frame 4.
    co_await WaitSeconds(0);
    stamp("zero");
  }(stamp));
  auto forever = app.StartTask([](std::string* log) -> Task {
    Guard guard{log};
    for (;;) co_await WaitSeconds(10);
  }(&log));
  // The exception leaves the coroutine after its first wait, in the middle of a frame; it must be
  // logged and end this task alone.
  app.StartTask([]() -> Task {
    co_await NextFrame();
    throw std::runtime_error("task failure");
  }());
  bool flag = false;
  app.StartTask([](auto stamp, bool* flag) -> Task {
    co_await WaitUntil([flag] { return *flag; });
    stamp("until");
  }(stamp, &flag));
  int stepped = 0;
  app.StartSteps([&]() {
    ++stepped;
    // Two waits of 0.25 s, then the third step reports that it is done, so the function is called
    // three times in all.
    return stepped < 3 ? TaskStep::Seconds(0.25) : TaskStep::Done();
  });

  EXPECT_EQ(log, "begin@0 ");
  for (int i = 0; i < 4; ++i) app.Advance(0.25);
  // Set between frames 4 and 5, so the waiting task notices it in frame 5.
  flag = true;
  app.Advance(0.25);
  EXPECT_EQ(log, "begin@0 half@2 next@3 zero@4 until@5 ");
  EXPECT_EQ(stepped, 3);
  EXPECT_FALSE(waits.IsRunning());
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "Exception in a task: task failure"));

  EXPECT_TRUE(forever.IsRunning());
  log.clear();
  // Cancelling destroys the suspended coroutine at once, locals included, although its 10 s wait
  // is far from over.
  forever.Cancel();
  EXPECT_EQ(log, "locals-destroyed ");
  EXPECT_FALSE(forever.IsRunning());
  // Finished, failed and cancelled tasks have all been taken off the list.
  EXPECT_EQ(app.GetTasks().Count(), 0u);
}

TEST(FrameLoopTest, PauseFocusAndScreenNotifications) {
  Application app;
  std::vector<std::string> seen;
  Subscription pause =
      app.PauseChanged().Subscribe([&](bool p) { seen.push_back(p ? "paused" : "resumed"); });
  Subscription focus =
      app.FocusChanged().Subscribe([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
  Subscription screen = app.ScreenChanged().Subscribe([&] { seen.push_back("screen"); });
  app.SetFocused(false);
  app.SetPaused(true);
  app.SetPaused(true);  // no change, no event
  app.SetPaused(false);
  app.SetFocused(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"blur", "paused", "resumed", "focus"}));

  EXPECT_EQ(app.Screen(), (ScreenSize{540, 960}));
  app.SetSafeArea(Rect(0, 40, 540, 880));
  EXPECT_EQ(app.SafeArea(), Rect(0, 40, 540, 880));
  // A new screen size discards the safe area set before and makes it the whole new screen.
  app.SetScreenSize({720, 1280});
  EXPECT_EQ(app.SafeArea(), Rect(0, 0, 720, 1280));
}

// Scene requests made by teardown hooks: after the switch in progress; ignored at shutdown.
TEST(FrameLoopTest, LoadsRequestedWhileUnloadingWaitForTheSwitchInProgress) {
  ScopedLogCapture capture(true);
  std::string log;
  // Asks for another scene from its teardown hook, the point at which a scene switch or the
  // shutdown is already under way.
  struct Requester : Behaviour {
    std::string* log;
    std::string next;
    Requester(std::string* l, std::string n) : log(l), next(std::move(n)) {}
    void OnDestroyed() override {
      *log += "teardown ";
      App()->LoadScene(next);
    }
  };
  {
    // The log is declared outside this scope because the application's destructor still runs a
    // teardown hook that writes to it.
    Application app;
    app.Scenes().Register("A", [&](Scene& scene) {
      log += "build-A ";
      scene.CreateObject("R").AddComponent<Requester>(&log, "C");
    });
    app.Scenes().Register("B", [&](Scene&) { log += "build-B "; });
    app.Scenes().Register("C", [&](Scene& scene) {
      log += "build-C ";
      scene.CreateObject("R").AddComponent<Requester>(&log, "A");
    });
    app.LoadScene("A");
    // Unloading A requests C, which waits until B is built and then replaces it. B holds no
    // requester, so no "teardown" stands between build-B and build-C.
    app.LoadScene("B");
    EXPECT_EQ(log, "build-A teardown build-B build-C ");
    EXPECT_EQ(app.ActiveScene()->Name(), "C");
    log.clear();
  }
  // At shutdown the request of C's teardown hook is refused.
  EXPECT_EQ(log, "teardown ");
  EXPECT_TRUE(capture->Contains(LogLevel::Warning, "while the application shuts down"));
}

// Holders handed an application keep it weakly: the handle expires with its application.
TEST(FrameLoopTest, AWeakHandleExpiresWithItsApplicationOnly) {
  auto first = std::make_unique<Application>();
  auto second = std::make_unique<Application>();
  const std::weak_ptr<Application> firstHandle = first->Weak();
  const std::weak_ptr<Application> secondHandle = second->Weak();
  // The shared pointer from lock lasts only for this statement and so does not outlive the check.
  EXPECT_EQ(firstHandle.lock().get(), first.get());
  first.reset();
  EXPECT_TRUE(firstHandle.expired());
  EXPECT_EQ(secondHandle.lock().get(), second.get());
  second.reset();
  EXPECT_TRUE(secondHandle.expired());
}

TEST(FrameLoopTest, OwnersOfCallsCanBeObjectsOrAnySharedObject) {
  Application app;
  app.Scenes().Register("Main", [](Scene& scene) { scene.CreateObject("Owner"); });
  app.LoadScene("Main");
  SceneObject& object = *app.ActiveScene()->Find("Owner");
  auto token = std::make_shared<int>(0);
  int byObject = 0, byToken = 0, forever = 0;
  app.CallRepeating(
      0, 0.1, [&] { ++byObject; }, Lifetime::Of(object));
  // A weak pointer to const void can refer to any shared object, so an owner need not be an engine
  // type.
  app.CallRepeating(
      0, 0.1, [&] { ++byToken; }, Lifetime::Of(std::weak_ptr<const void>(token)));
  app.CallRepeating(0, 0.1, [&] { ++forever; });
  app.Advance(0.1);
  object.Destroy();
  // The handlers capture counters and not the token, so this drops its last owner and the lifetime
  // ends. Only the call without an owner runs in the second frame, hence 1, 1 and 2.
  token.reset();
  app.Advance(0.1);
  EXPECT_EQ(byObject, 1);
  EXPECT_EQ(byToken, 1);
  EXPECT_EQ(forever, 2);

  // A template behaviour has no application: scheduling on it is a misuse.
  auto tpl = SceneObject::CreateTemplate("Tpl");
  auto& plain = tpl->AddComponent<Plain>();
  EXPECT_THROW(plain.CallLater(1, [] {}), std::logic_error);
  EXPECT_FALSE(plain.IsActiveAndEnabled());
}

}  // namespace
}  // namespace sumfire::engine
