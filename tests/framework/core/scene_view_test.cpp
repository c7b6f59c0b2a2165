// Scene-object views, the clock's view and cooperative enumerators on a headless application.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/ienumerator_utils.hpp"
#include "framework/core/mono_base_view.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/core/timekeeper_view.hpp"
#include "test_support.hpp"

namespace sumfire {
namespace {

using engine::Application;
using engine::Scene;
using engine::SceneObject;
using testing::Record;
using testing::RecordingComp;
using testing::RecordingModel;
using testing::TakeLog;
using Log = std::vector<std::string>;

// Logs each lifecycle hook so that tests can compare the whole order, and so tell a teardown begun
// by the model from one begun by the engine.
class RecordingMonoView : public MonoBaseView {
 public:
  // Filled in OnViewReady, which shows that the link is already in place when that hook runs.
  // Being a shared pointer, it also keeps the model alive until this view is freed.
  std::shared_ptr<RecordingModel> modelInReady;

 protected:
  void OnPreViewReady() override { Record("OnPreViewReady"); }
  void OnViewReady() override {
    Record("OnViewReady");
    modelInReady = MVCUtil::GetModel<RecordingModel>(*this);
  }
  void OnViewDestroy() override { Record("OnViewDestroy"); }
  void PreEngineViewDestruction() override { Record("PreEngineViewDestruction"); }
  void PostEngineViewDestruction() override { Record("PostEngineViewDestruction"); }
};

class SceneViewTest : public ::testing::Test {
 protected:
  // The call log outlives single tests, so leftovers are dropped first. The scenes must be
  // registered before loading, as loading "Main" runs the builder that sets `object`.
  void SetUp() override {
    TakeLog();
    app.Scenes().Register("Main", [this](Scene& scene) { object = &scene.CreateObject("Ship"); });
    app.Scenes().Register("Other", [](Scene&) {});
    app.LoadScene("Main");
  }

  Application app;
  // Owned by the scene, not by the fixture. It dangles once the object is freed, be it at the end
  // of a frame after its destruction or when the scene is unloaded.
  SceneObject* object = nullptr;
};

TEST_F(SceneViewTest, DestroyingTheModelTearsTheViewDownAndRemovesItsSceneObject) {
  auto& view = object->AddComponent<RecordingMonoView>();
  // The raw `object` pointer could not be used after the object is freed, so a weak pointer
  // watches its end.
  std::weak_ptr<SceneObject> weakObject = object->weak_from_this();
  auto model = MakeModel<RecordingModel>("m");
  Controller::Link(*model, view);
  EXPECT_EQ(view.modelInReady, model);
  std::vector<MonoBaseView*> destroyed;
  auto onViewDestroyed =
      view.ViewDestroyedEvent().Subscribe([&](MonoBaseView* v) { destroyed.push_back(v); });
  // Drops the entries made by linking, so that only the teardown is compared.
  TakeLog();

  model->Destroy();
  // The model's event comes first, then its own hook, and the view is torn down last.
  EXPECT_EQ(TakeLog(), (Log{"DestroyEvent:m", "OnModelDestroy:m", "OnViewDestroy"}));
  EXPECT_EQ(destroyed, std::vector<MonoBaseView*>{&view});
  // The scene object is marked destroyed at once but freed only when the frame ends, so `view` can
  // still be queried here and no longer after Advance.
  EXPECT_TRUE(view.SelfSceneObjectDestroy());
  EXPECT_FALSE(view.HasInnerView());
  EXPECT_EQ(view.LinkingController(), nullptr);
  EXPECT_TRUE(object->IsDestroyed());
  app.Advance(1.0 / 60);
  EXPECT_EQ(TakeLog(), Log{}) << "no engine-destruction hooks when the view removed itself";
  EXPECT_TRUE(weakObject.expired());
}

TEST_F(SceneViewTest, EngineDestroyingTheSceneObjectLeavesTheModelRunning) {
  auto& view = object->AddComponent<RecordingMonoView>();
  auto model = MakeModel<RecordingModel>("m");
  Controller::Link(*model, view);
  model->AddComponent<testing::LivesLikeComp>();
  TakeLog();

  object->Destroy();
  app.Advance(1.0 / 60);
  // When the engine starts the teardown, the view's own destroy hook runs between the two engine
  // hooks, and the model logs nothing.
  EXPECT_EQ(TakeLog(),
            (Log{"PreEngineViewDestruction", "OnViewDestroy", "PostEngineViewDestruction"}));
  EXPECT_FALSE(model->IsDestroyed());
  // The model still counts as having a view, but looking the view up gives null. Code that checks
  // HasView must therefore still test the result of GetView.
  EXPECT_TRUE(MVCUtil::HasView(*model));
  EXPECT_EQ(MVCUtil::GetView<RecordingMonoView>(*model), nullptr) << "the behaviour is freed";
  EXPECT_NE(model->GetComponent<testing::LivesLikeComp>(), nullptr);

  // The model is destroyed later, long after its view's memory is gone.
  model->Destroy();
  EXPECT_TRUE(model->IsDestroyed());
  // No view hook appears, as the view is long gone. The component is disabled before it is
  // removed, and the model's own component events stay silent: there is no "DisabledEvent" or
  // "RemovedEvent" entry.
  EXPECT_EQ(TakeLog(),
            (Log{"DestroyEvent:m", "OnModelDestroy:m", "Disabled:lives", "Removed:lives"}));
}

TEST_F(SceneViewTest, SceneUnloadTakesTheEnginePathForEveryLinkedView) {
  auto& view = object->AddComponent<RecordingMonoView>();
  auto model = MakeModel<RecordingModel>("m");
  Controller::Link(*model, view);
  auto onViewDestroyed2 =
      view.ViewDestroyedEvent().Subscribe([](MonoBaseView*) { Record("ViewDestroyedEvent"); });
  TakeLog();
  app.LoadScene("Other");
  // Subscribers of the destroyed event hear of it before the view's own OnViewDestroy runs, and
  // both fall between the engine hooks.
  EXPECT_EQ(TakeLog(), (Log{"PreEngineViewDestruction", "ViewDestroyedEvent", "OnViewDestroy",
                            "PostEngineViewDestruction"}));
  EXPECT_FALSE(model->IsDestroyed());
  model->Destroy();
  EXPECT_TRUE(model->IsDestroyed());
}

TEST_F(SceneViewTest, ACopiedSceneObjectCarriesAFreshUnlinkedView) {
  auto& view = object->AddComponent<RecordingMonoView>();
  auto model = MakeModel<RecordingModel>("m");
  Controller::Link(*model, view);
  // Copying the object copies the component but not its link: the new view has an inner view of
  // its own and no controller.
  SceneObject& copy = app.ActiveScene()->Instantiate(*object);
  auto* copiedView = copy.GetComponent<RecordingMonoView>();
  ASSERT_NE(copiedView, nullptr);
  ASSERT_NE(copiedView, &view);
  EXPECT_EQ(copiedView->LinkingController(), nullptr);
  EXPECT_TRUE(copiedView->HasInnerView());
  auto other = MakeModel<RecordingModel>("n");
  Controller::Link(*other, *copiedView);
  EXPECT_EQ(MVCUtil::GetModel<RecordingModel>(*copiedView), other);
  // Linking the copy to another model leaves the original pair as it was.
  EXPECT_EQ(MVCUtil::GetModel<RecordingModel>(view), model);
  EXPECT_EQ(copiedView->ToString(), copy.Name() + " (RecordingMonoView)");
}

TEST_F(SceneViewTest, TornDownModelsAreFreedAtTheEndOfTheFrame) {
  auto& view = object->AddComponent<RecordingMonoView>();
  std::weak_ptr<RecordingModel> weak;
  {
    auto model = MakeModel<RecordingModel>("m");
    weak = model;
    Controller::Link(*model, view);
    model->Destroy();
  }
  EXPECT_FALSE(weak.expired()) << "kept until the frame ends";
  app.Advance(1.0 / 60);
  EXPECT_TRUE(weak.expired());
}

TEST_F(SceneViewTest, TimekeeperViewTicksItsClockWithTheEngineFrameTime) {
  auto& view = object->AddComponent<TimekeeperView>();
  auto clock = MakeModel<TimekeeperModel>();
  std::vector<std::pair<float, float>> ticks;
  auto tick =
      clock->ListenToFrameTick([&](float dt, float scale) { ticks.emplace_back(dt, scale); });
  // An unlinked view has no clock to drive, so this half second is lost: it appears neither in
  // `ticks` nor in the sums later.
  app.Advance(0.5);
  EXPECT_TRUE(ticks.empty()) << "not linked yet";
  Controller::Link(*clock, view);
  clock->TimeScale = 0.5f;
  app.Advance(0.25);
  ASSERT_EQ(ticks.size(), 1u);
  // 0.25 and 0.5 are exact in binary, so the pair can be compared directly. The scaled sum is 0.25
  // * 0.5 = 0.125.
  EXPECT_EQ(ticks[0], std::make_pair(0.25f, 0.5f));
  EXPECT_NEAR(clock->SecondsPassedSessionScaled(), 0.125, 1e-9);
  clock->Destroy();
  app.Advance(0.25);
  EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(SceneViewTest, FocusLossPausesTheClockAndRestoresThePlayersState) {
  // One run: `playerPaused` is set on the clock first, then the steps are sent to the application
  // in order.
  struct Case {
    const char* name;
    bool playerPaused;
    std::vector<std::string> steps;  // "focus-", "focus+", "pause+", "pause-"
    bool expectedPaused;
  };
  // The first loss stores the player's state, and either kind of return restores it. In "lost
  // twice", "focus-" stores false and pauses; "pause+" finds the clock already held and must not
  // store true over it; "focus+" brings back false, although the application itself is still
  // paused.
  const std::vector<Case> cases = {
      {"lose and regain", false, {"focus-", "focus+"}, false},
      {"while lost", false, {"focus-"}, true},
      {"player had paused", true, {"focus-", "focus+"}, true},
      {"lost twice restores the state before the first loss",
       false,
       {"focus-", "pause+", "focus+"},
       false},
      {"background then foreground", false, {"pause+", "pause-"}, false},
      {"regain without loss does nothing", true, {"focus+"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each run needs a new object, because destroying the clock at its end also removes the object
    // that holds its view.
    auto& host = app.ActiveScene()->CreateObject("Clock");
    auto& view = host.AddComponent<TimekeeperView>();
    auto clock = MakeModel<TimekeeperModel>();
    Controller::Link(*clock, view);
    clock->SetPaused(c.playerPaused);
    for (const auto& step : c.steps) {
      if (step == "focus-") app.SetFocused(false);
      if (step == "focus+") app.SetFocused(true);
      if (step == "pause+") app.SetPaused(true);
      if (step == "pause-") app.SetPaused(false);
    }
    EXPECT_EQ(clock->Paused(), c.expectedPaused);
    // The application is shared by all runs, so its focus and pause state are put back. The frame
    // after Destroy then frees the old view before the next run sends its signals.
    app.SetFocused(true);
    app.SetPaused(false);
    clock->Destroy();
    app.Advance(0.01);
  }
}

TEST_F(SceneViewTest, StartAsyncStepsOncePerFrameUntilTheEnumeratorFinishes) {
  int steps = 0;
  // The function returns true to be called again and false to finish: calls 1 and 2 return true,
  // call 3 returns false.
  auto handle = IEnumeratorUtils::StartAsync(app, [&steps] { return ++steps < 3; });
  EXPECT_EQ(steps, 1) << "the first step runs at once";
  EXPECT_TRUE(handle.IsRunning());
  app.Advance(0.0005);
  EXPECT_EQ(steps, 1) << "waits 1 ms";
  app.Advance(0.016);
  // One step for the frame, although the 1 ms wait would fit into 16 ms many times over.
  EXPECT_EQ(steps, 2);
  app.Advance(0.016);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(handle.IsRunning());
  app.Advance(0.016);
  // A finished enumerator is not called again by later frames.
  EXPECT_EQ(steps, 3);
}

// The coroutine keeps a reference to `steps` across its suspension, so the variable must outlive
// the task. The first increment runs before the wait, the second one frame later.
engine::Task CountTwice(int& steps) {
  ++steps;
  co_await engine::NextFrame();
  ++steps;
}

TEST_F(SceneViewTest, StartAsyncRunsTaskCoroutinesToo) {
  int steps = 0;
  auto handle = IEnumeratorUtils::StartAsync(app, CountTwice(steps));
  EXPECT_EQ(steps, 1);
  app.Advance(0.016);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(handle.IsRunning());
}

// Each application frees what was torn down in it at the end of its own frames only.
TEST(DeferredReleaseQueues, TwoApplicationsHaveTheirOwnQueues) {
  testing::SceneViewHost first;
  testing::SceneViewHost second;
  auto a = MakeModel<RecordingModel>("a");
  auto b = MakeModel<RecordingModel>("b");
  Controller::Link(*a, first.NewView("a"));
  Controller::Link(*b, second.NewView("b"));
  // Taken before the shared pointers are reset below, since the models can only be watched through
  // weak ones from then on.
  std::weak_ptr<BaseModel> weakA = a->WeakSelf();
  std::weak_ptr<BaseModel> weakB = b->WeakSelf();
  a->Destroy();
  b->Destroy();
  a.reset();
  b.reset();
  // With the test's pointers gone, a pending entry in each application's queue shows that teardown
  // put the model off to the end of that application's frame.
  EXPECT_GT(DeferredRelease::Of(first.app).Pending(), 0u);
  EXPECT_GT(DeferredRelease::Of(second.app).Pending(), 0u);
  first.Frame();
  EXPECT_TRUE(weakA.expired());
  EXPECT_FALSE(weakB.expired()) << "the second application's frame has not ended";
  EXPECT_EQ(DeferredRelease::Of(first.app).Pending(), 0u);
  second.Frame();
  EXPECT_TRUE(weakB.expired());
}

// A model outlives the application it was linked in (the engine destroyed its view with the
// scene): its teardown afterwards never reaches the freed queue, and its parts go with it.
TEST(DeferredReleaseQueues, AModelTornDownAfterItsApplicationEndedTouchesNoQueue) {
  // Declared outside the inner scope so that the model outlives the host and its application.
  auto model = MakeModel<RecordingModel>("m");
  std::weak_ptr<RecordingComp> comp = model->AddComponent<RecordingComp>();
  {
    testing::SceneViewHost host;
    Controller::Link(*model, host.NewView("m"));
  }
  ASSERT_FALSE(model->IsDestroyed());
  // By now both the view and the application are gone, so teardown has to work without either. The
  // second call changes nothing.
  model->Destroy();
  model->Destroy();
  EXPECT_TRUE(model->IsDestroyed());
  EXPECT_FALSE(comp.expired()) << "kept by the model itself";
  // The component was held by the model through both Destroy calls, and it is freed only here,
  // together with its owner.
  model.reset();
  EXPECT_TRUE(comp.expired());
}

}  // namespace
}  // namespace sumfire
