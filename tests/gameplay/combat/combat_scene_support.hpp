#pragma once
// A running fight scene: clock, templates and factories, with tweens and contacts stepped by
// the presentation. Models made by a test are destroyed before the scene goes. And a
// registered scene (a preview) run as the game runs it, in an application of its own.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/tween/runner.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/core/timekeeper_view.hpp"
#include "framework/world/entity_tracker.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/combat_templates.hpp"

namespace sumfire::testing {

struct CombatSceneFixture : ::testing::Test {
  static constexpr double kFrame = 1.0 / 60.0;
  engine::Application app;
  engine::present::Presentation presentation{app};
  std::shared_ptr<TimekeeperModel> clock;
  CombatTemplates templates;

  void SetUp() override {
    EntityTracker::Instance().Reset();
    engine::Random::SeedShared(11);
    app.Scenes().Register("Empty", [](engine::Scene&) {});
    app.Scenes().Register("Fight", [this](engine::Scene& scene) {
      scene.CreateObject("Clock").AddComponent<TimekeeperView>();
      templates = CombatTemplates::Build(scene);
      CombatTemplates::AddFactories(scene, templates);
    });
    app.LoadScene("Fight");
    app.Advance(kFrame);
    clock = MakeModel<TimekeeperModel>();
    Controller::Link(*clock, *Scene().FindComponent<TimekeeperView>());
  }
  void TearDown() override {
    EntityTracker::Instance().Reset();
    if (clock) DestroyNow(*clock);
    clock.reset();
    app.LoadScene("Empty");
    app.Advance(kFrame);
    engine::tween::TweenRunner::Of(app).KillAll();
  }
  engine::Scene& Scene() { return *app.ActiveScene(); }
  void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) app.Advance(dt);
  }
  template <typename T>
  std::size_t Count() {
    return Scene().FindComponents<T>(true).size();
  }
};

// Loads the scene that `registerScene` registers as `name` (shared random source seeded with
// 3) and runs its first frame; going, it loads an empty scene, so the scene's teardown runs,
// drops the application and checks that nothing is left to free.
class SceneRun {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  SceneRun(void (*registerScene)(engine::Application&), const char* name) {
    EntityTracker::Instance().Reset();
    engine::Random::SeedShared(3);
    _app = std::make_unique<engine::Application>();
    _presentation = std::make_unique<engine::present::Presentation>(*_app);
    registerScene(*_app);
    _app->Scenes().Register("Empty", [](engine::Scene&) {});
    _app->LoadScene(name);
    _app->Advance(kFrame);
  }
  ~SceneRun() {
    _app->LoadScene("Empty");
    _app->Advance(kFrame);
    _presentation.reset();
    _app.reset();
    EntityTracker::Instance().Reset();
  }
  SceneRun(const SceneRun&) = delete;
  SceneRun& operator=(const SceneRun&) = delete;

  engine::Application& App() { return *_app; }
  template <typename T>
  T* Find() {
    return _app->ActiveScene()->FindComponent<T>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) _app->Advance(kFrame);
  }

 private:
  std::unique_ptr<engine::Application> _app;
  std::unique_ptr<engine::present::Presentation> _presentation;
};

}  // namespace sumfire::testing
