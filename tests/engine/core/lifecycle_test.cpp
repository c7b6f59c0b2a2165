// Behaviour lifecycle: creation, start, update, enable/disable, destruction and its deferral.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace sumfire::engine {
namespace {

// Appends "<tag>:<hook>" for every hook it receives.
struct Recorder : Behaviour {
  std::string* log = nullptr;
  std::string tag;
  std::string seenAtCreation;  // `tag` as OnCreated saw it
  Recorder(std::string* l, std::string t) : log(l), tag(std::move(t)) {}
  void Note(const char* hook) {
    if (!log->empty()) *log += ' ';
    *log += tag + ":" + hook;
  }
  void OnCreated() override {
    seenAtCreation = tag;
    Note("created");
  }
  void OnStart() override { Note("start"); }
  void OnUpdate(float) override { Note("update"); }
  void OnEnabled() override { Note("enabled"); }
  void OnDisabled() override { Note("disabled"); }
  void OnDestroyed() override { Note("destroyed"); }
  void OnParentChanging() override { Note("parent-changing"); }
  void OnParentChanged() override { Note("parent-changed"); }
};

std::string Take(std::string& log) {
  return std::exchange(log, std::string());
}

TEST(LifecycleTest, SceneBuildRunsCreatedForAllThenEnabledThenStartInFirstFrame) {
  std::string log;  // outlives the application, whose teardown still writes to it
  Application app;
  app.Scenes().Register("Main", [&](Scene& scene) {
    auto& root = scene.CreateObject("Root");
    // A builder sets members after adding: creation must see them.
    auto& a = root.AddComponent<Recorder>(&log, "?");
    a.tag = "A";
    auto& hidden = root.CreateChild("Hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>(&log, "B");
    auto& off = root.CreateChild("Off").AddComponent<Recorder>(&log, "C");
    off.SetEnabled(false);
    log += "built";
  });
  app.LoadScene("Main");
  EXPECT_EQ(Take(log), "built A:created B:created C:created A:enabled");
  EXPECT_EQ(app.ActiveScene()->FindByName("Root")->GetComponent<Recorder>()->seenAtCreation, "A");

  app.Advance(0.1);
  EXPECT_EQ(Take(log), "A:start A:update");
  app.Advance(0.1);
  EXPECT_EQ(Take(log), "A:update");

  // Activation: enabled at once, start before the first update of the next frame.
  Scene& scene = *app.ActiveScene();
  scene.Find("Root/Hidden")->SetActive(true);
  EXPECT_EQ(Take(log), "B:enabled");
  app.Advance(0.1);
  EXPECT_EQ(Take(log), "B:start A:update B:update");

  // The flag: C was never enabled, so it starts only now.
  scene.Find("Root/Off")->GetComponent<Recorder>()->SetEnabled(true);
  EXPECT_EQ(Take(log), "C:enabled");
  app.Advance(0.1);
  EXPECT_EQ(Take(log), "C:start A:update B:update C:update");

  // Deactivating the root disables the whole subtree; a disabled flag stays silent.
  scene.Find("Root/Off")->GetComponent<Recorder>()->SetEnabled(false);
  EXPECT_EQ(Take(log), "C:disabled");
  scene.Find("Root")->SetActive(false);
  EXPECT_EQ(Take(log), "A:disabled B:disabled");
  app.Advance(0.1);
  EXPECT_EQ(Take(log), "");
  scene.Find("Root")->SetActive(true);
  EXPECT_EQ(Take(log), "A:enabled B:enabled");
  // Start runs only once.
  app.Advance(0.1);
  EXPECT_EQ(Take(log), "A:update B:update");
}

TEST(LifecycleTest, RunTimeAddRunsCreatedAndEnabledAtOnceAndStartsNextFrame) {
  std::string log;  // outlives the application, whose teardown still writes to it
  Application app;
  app.Scenes().Register("Main", [](Scene& scene) { scene.CreateObject("Root"); });
  app.LoadScene("Main");
  SceneObject& root = *app.ActiveScene()->Find("Root");

  root.AddComponent<Recorder>(&log, "A");
  EXPECT_EQ(Take(log), "A:created A:enabled");
  auto& inactive = root.CreateChild("Inactive");
  inactive.SetActive(false);
  inactive.AddComponent<Recorder>(&log, "B");
  EXPECT_EQ(Take(log), "B:created");
  app.Advance(0.1);
  EXPECT_EQ(Take(log), "A:start A:update");
}

// Destroys a target object during its update and remembers what it saw.
struct Destroyer : Behaviour {
  ObjectRef<SceneObject> target;
  bool sawGoneAtOnce = false;
  void OnUpdate(float) override {
    if (!target) return;
    SceneObject* raw = target.Get();
    raw->Destroy();
    sawGoneAtOnce = !target && raw->IsDestroyed();
    raw->Destroy();  // a second request does nothing
  }
};

// Reads a behaviour of another object in its destroyed hook: that memory must still be there.
struct Peeker : Behaviour {
  std::string* log = nullptr;
  Recorder* other = nullptr;  // raw on purpose: freed memory would trip the sanitizer
  explicit Peeker(std::string* l) : log(l) {}
  void OnDestroyed() override { *log += " peek:" + other->tag; }
};

TEST(LifecycleTest, DestroyDuringUpdateIsDeferredAndFreesAfterAllHooks) {
  std::string log;  // outlives the application, whose teardown still writes to it
  Application app;
  app.Scenes().Register("Main", [&](Scene& scene) {
    scene.CreateObject("Killer").AddComponent<Destroyer>();
    auto& victim = scene.CreateObject("Victim");
    victim.AddComponent<Recorder>(&log, "V");
    auto& child = victim.CreateChild("Child");
    child.AddComponent<Recorder>(&log, "VC");
    child.AddComponent<Peeker>(&log).other = victim.GetComponent<Recorder>();
  });
  app.LoadScene("Main");
  app.Advance(0.1);
  Take(log);
  Scene& scene = *app.ActiveScene();
  std::weak_ptr<Behaviour> victimMemory =
      scene.Find("Victim")->GetComponent<Recorder>()->SharedFromThis();
  ObjectRef<Recorder> victimRef = scene.Find("Victim")->GetComponent<Recorder>();
  auto* killer = scene.Find("Killer")->GetComponent<Destroyer>();
  killer->target = scene.Find("Victim");

  // The phase handler sees the state between the update and the destroy step.
  bool goneBeforeFlush = false, memoryBeforeFlush = false;
  Subscription probe =
      app.AddPhaseHandler(FramePhase::Contacts, "probe", [&](Application&, const FrameInfo&) {
        goneBeforeFlush = victimRef.IsGone() && scene.Find("Victim") == nullptr;
        memoryBeforeFlush = !victimMemory.expired();
      });
  app.Advance(0.1);
  EXPECT_TRUE(killer->sawGoneAtOnce);
  EXPECT_TRUE(goneBeforeFlush);
  EXPECT_TRUE(memoryBeforeFlush);
  // The victims got no update in the frame of the request (they come after the killer);
  // parents before children; disabled before destroyed.
  EXPECT_EQ(Take(log), "V:disabled VC:disabled V:destroyed VC:destroyed peek:V");
  EXPECT_TRUE(victimMemory.expired());
  EXPECT_TRUE(victimRef.IsGone());
  EXPECT_EQ(scene.RootObjects().size(), 1u);
}

// Throws from chosen hooks.
struct Thrower : Behaviour {
  int updates = 0;
  void OnCreated() override { throw std::runtime_error("bad creation"); }
  void OnUpdate(float) override {
    ++updates;
    throw std::runtime_error("bad update");
  }
};

TEST(LifecycleTest, ThrowingHooksAreLoggedAndDoNotStopOthers) {
  ScopedLogCapture capture(true);
  std::string log;  // outlives the application, whose teardown still writes to it
  Application app;
  app.Scenes().Register("Main", [&](Scene& scene) {
    auto& o = scene.CreateObject("Bad");
    o.AddComponent<Thrower>();
    o.AddComponent<Recorder>(&log, "R");
  });
  app.LoadScene("Main");
  app.Advance(0.1);
  app.Advance(0.1);
  auto* thrower = app.ActiveScene()->Find("Bad")->GetComponent<Thrower>();
  EXPECT_EQ(thrower->updates, 2);
  EXPECT_EQ(Take(log), "R:created R:enabled R:start R:update R:update");
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "Thrower.OnCreated on 'Bad': bad creation"));
  EXPECT_EQ(capture->Count(LogLevel::Error), 3u);
}

TEST(LifecycleTest, DestroyedHooksRunOnceForRemovedBehavioursAndDestroyRequestsInHooks) {
  std::string log;  // outlives the application, whose teardown still writes to it
  Application app;
  app.Scenes().Register("Main", [&](Scene& scene) {
    auto& o = scene.CreateObject("O");
    o.AddComponent<Recorder>(&log, "A");
    o.AddComponent<Recorder>(&log, "B");
    scene.CreateObject("Other").AddComponent<Recorder>(&log, "X");
  });
  app.LoadScene("Main");
  Take(log);
  Scene& scene = *app.ActiveScene();
  SceneObject& o = *scene.Find("O");

  // Removing one behaviour leaves the object and its other behaviour alone.
  Recorder* a = o.GetComponent<Recorder>();
  a->Destroy();
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_EQ(o.GetComponent<Recorder>()->tag, "B");
  scene.ProcessDestroys();
  EXPECT_EQ(Take(log), "A:disabled A:destroyed");
  EXPECT_EQ(o.Components().size(), 1u);

  // A destroy requested from a destroyed hook is carried out in the same flush.
  struct Chain : Behaviour {
    ObjectRef<SceneObject> next;
    void OnDestroyed() override {
      if (next) next->Destroy();
    }
  };
  o.AddComponent<Chain>().next = scene.Find("Other");
  o.Destroy();
  scene.ProcessDestroys();
  EXPECT_EQ(Take(log), "B:disabled B:destroyed X:disabled X:destroyed");
  EXPECT_TRUE(scene.RootObjects().empty());
}

TEST(LifecycleTest, SceneUnloadDestroysEverythingBeforeTheNextSceneIsBuilt) {
  std::string log;  // outlives the application, whose teardown still writes to it
  Application app;
  int builds = 0;
  app.Scenes().Register("First", [&](Scene& scene) {
    ++builds;
    auto& root = scene.CreateObject("Root");
    root.AddComponent<Recorder>(&log, "F" + std::to_string(builds));
    auto& hidden = root.CreateChild("Hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>(&log, "H");
  });
  app.Scenes().Register("Second", [&](Scene& scene) {
    log += " build-second";
    scene.CreateObject("S").AddComponent<Recorder>(&log, "S");
  });
  app.LoadScene("First");
  app.Advance(0.1);
  Take(log);

  // Requested during a frame: carried out at the end of that frame.
  struct Loader : Behaviour {
    std::string name;
    void OnUpdate(float) override {
      if (!name.empty()) App()->LoadScene(std::exchange(name, std::string()));
    }
  };
  app.ActiveScene()->Find("Root")->AddComponent<Loader>().name = "Second";
  Take(log);
  app.Advance(0.1);
  EXPECT_EQ(Take(log),
            "F1:update F1:disabled F1:destroyed H:destroyed build-second S:created S:enabled");
  EXPECT_EQ(app.ActiveScene()->Name(), "Second");

  // Reloading the scene that is loaded builds a fresh copy.
  app.LoadScene("First");
  Take(log);
  ObjectRef<SceneObject> firstRoot = app.ActiveScene()->Find("Root");
  app.LoadScene("First");
  EXPECT_EQ(Take(log), "F2:disabled F2:destroyed H:destroyed F3:created H:created F3:enabled");
  EXPECT_TRUE(firstRoot.IsGone());
  EXPECT_EQ(builds, 3);

  EXPECT_THROW(app.LoadScene("Missing"), std::invalid_argument);
  EXPECT_EQ(app.ActiveScene()->Name(), "First");
}

TEST(LifecycleTest, ParentChangeHooksAndEnabledStateFollowTheNewParent) {
  std::string log;  // outlives the application, whose teardown still writes to it
  Application app;
  app.Scenes().Register("Main", [&](Scene& scene) {
    scene.CreateObject("Visible");
    scene.CreateObject("Hidden").SetActive(false);
    auto& mover = scene.CreateObject("Mover");
    mover.AddComponent<Recorder>(&log, "M");
    mover.CreateChild("Inner").AddComponent<Recorder>(&log, "I");
  });
  app.LoadScene("Main");
  Take(log);
  Scene& scene = *app.ActiveScene();
  SceneObject& mover = *scene.Find("Mover");
  mover.SetParent(scene.Find("Hidden"));
  EXPECT_EQ(Take(log),
            "M:parent-changing I:parent-changing M:parent-changed I:parent-changed M:disabled "
            "I:disabled");
  EXPECT_EQ(mover.Path(), "Hidden/Mover");
  mover.SetParent(scene.Find("Visible"));
  EXPECT_EQ(Take(log),
            "M:parent-changing I:parent-changing M:parent-changed I:parent-changed M:enabled "
            "I:enabled");

  EXPECT_THROW(mover.SetParent(mover.Find("Inner")), std::invalid_argument);
  EXPECT_THROW(mover.SetParent(&mover), std::invalid_argument);
  auto tpl = SceneObject::CreateTemplate("Template");
  EXPECT_THROW(mover.SetParent(tpl.get()), std::invalid_argument);
}

TEST(LifecycleTest, ApplicationTeardownRunsDestroyedHooks) {
  std::string log;
  {
    Application app;
    app.Scenes().Register(
        "Main", [&](Scene& scene) { scene.CreateObject("A").AddComponent<Recorder>(&log, "A"); });
    app.LoadScene("Main");
    Take(log);
  }
  EXPECT_EQ(log, "A:disabled A:destroyed");
}

TEST(LifecycleTest, CopiesMadeWhileBuildingWaitForTheBuildAndAFailingBuilderIsLogged) {
  ScopedLogCapture capture(true);
  std::string log;
  Application app;
  auto tpl = SceneObject::CreateTemplate("Tpl");
  tpl->AddComponent<Recorder>(&log, "T");
  app.Scenes().Register("Main", [&](Scene& scene) {
    auto& holder = scene.CreateObject("Holder");
    scene.Instantiate(*tpl, &holder);
    holder.AddComponent<Recorder>(&log, "H");  // added after the copy, but its object is first
    log += "copied";
    throw std::runtime_error("builder gave up");
  });
  app.LoadScene("Main");
  EXPECT_EQ(Take(log), "copied H:created T:created H:enabled T:enabled");
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "Building scene 'Main' failed: builder gave up"));
  EXPECT_NE(app.ActiveScene()->Find("Holder/Tpl"), nullptr);
}

TEST(LifecycleTest, ABehaviourKnowsItsOwnObjectAndNoneOnceThatObjectIsGone) {
  std::string log;
  Application app;
  auto tpl = SceneObject::CreateTemplate("Tpl");
  auto& original = tpl->AddComponent<Recorder>(&log, "T");
  app.Scenes().Register(
      "Main", [&](Scene& scene) { scene.Instantiate(*tpl, &scene.CreateObject("Holder")); });
  app.LoadScene("Main");
  app.Advance(0.1);
  SceneObject* copyObject = app.ActiveScene()->Find("Holder/Tpl");
  ASSERT_NE(copyObject, nullptr);
  auto* copy = copyObject->GetComponent<Recorder>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ObjectOrNull(), copyObject);
  EXPECT_EQ(original.ObjectOrNull(), tpl.get());

  // Kept alive past its object: it reads as detached, not as a dangling object.
  std::shared_ptr<Behaviour> kept = copy->SharedFromThis();
  copyObject->Destroy();
  app.Advance(0.1);
  EXPECT_EQ(kept->ObjectOrNull(), nullptr);
  EXPECT_EQ(kept->App(), nullptr);
  EXPECT_TRUE(kept->IsDestroyed());
  EXPECT_THROW(kept->Object(), std::logic_error);
  EXPECT_EQ(original.ObjectOrNull(), tpl.get());
}

// Re-entrant changes from inside hooks.
struct SelfToggler : Behaviour {
  std::string* log = nullptr;
  explicit SelfToggler(std::string* l) : log(l) {}
  void OnEnabled() override {
    *log += "on ";
    Object().SetActive(false);  // turns itself off again from its own enable hook
  }
  void OnDisabled() override { *log += "off "; }
  void OnDestroyed() override { *log += "destroyed "; }
};

TEST(LifecycleTest, HooksThatChangeStateThemselvesStayConsistent) {
  std::string log;
  Application app;
  app.Scenes().Register("Main", [](Scene& scene) { scene.CreateObject("O"); });
  app.LoadScene("Main");
  SceneObject& o = *app.ActiveScene()->Find("O");
  auto& toggler = o.AddComponent<SelfToggler>(&log);
  EXPECT_EQ(Take(log), "on off ");
  EXPECT_FALSE(o.ActiveSelf());
  EXPECT_FALSE(toggler.IsActiveAndEnabled());
  o.SetActive(true);
  EXPECT_EQ(Take(log), "on off ");
  // Destroyed while inactive: no disable hook, just the destroyed one.
  o.Destroy();
  app.Advance(0.1);
  EXPECT_EQ(Take(log), "destroyed ");
}

}  // namespace
}  // namespace sumfire::engine
