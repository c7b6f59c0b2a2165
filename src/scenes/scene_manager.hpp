#pragma once
// Scene switching: announce the switch (the scene root saves), fade to black through the
// overlay manager, then ask the engine to load the next scene. A new scene starts black and
// fades in.
//
// A switch asked for while one is already under way is ignored: the first one wins, so the
// overlay callback of a second switch never runs on a scene root that the first load has torn
// down.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "framework/core/base_model.hpp"
#include "framework/core/base_view.hpp"

namespace sumfire {

namespace engine {
class Application;
}

class OverlayColorManagerModel;

class SceneManagerModel : public BaseModel {
 public:
  static constexpr float SCENE_START_OVERLAY_STAY = 0.05f;

  SceneManagerModel(std::shared_ptr<OverlayColorManagerModel> overlayColorManagerModel,
                    float overlaySpeed);

  engine::Event<const std::string&>& PreSceneSwitchRequestEvent() {
    return _preSceneSwitchRequestEvent;
  }
  engine::Event<const std::string&>& SceneSwitchRequestEvent() { return _sceneSwitchRequestEvent; }

  void SwitchScene(const std::string& sceneName);
  // The engine could not load the scene: the switch is over and the screen fades back in.
  void OnSceneLoadFailed(const std::string& sceneName);
  // The scene a switch is under way to, or empty.
  const std::string& PendingScene() const { return _pendingScene; }
  float OverlaySpeed() const { return _overlaySpeed; }

 protected:
  void OnModelReady() override;
  void OnModelDestroy() override;

 private:
  engine::EventSource<const std::string&> _preSceneSwitchRequestEvent;
  engine::EventSource<const std::string&> _sceneSwitchRequestEvent;
  std::shared_ptr<OverlayColorManagerModel> _overlayColorManagerModel;
  float _overlaySpeed;
  std::string _pendingScene;
};

// Asks the engine to load the scene named by the model's switch request.
class SceneManagerView : public BaseView {
 public:
  // The loader: the application's LoadScene, unless replaced (tests).
  using SceneLoader = std::function<void(const std::string&)>;
  explicit SceneManagerView(engine::Application* app);
  void SetSceneLoader(SceneLoader loader) { _loader = std::move(loader); }
  engine::Application* ViewApplication() const override { return _app; }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  engine::Application* _app;
  SceneLoader _loader;
  std::weak_ptr<SceneManagerModel> _sceneManagerModel;
  engine::Subscription _switchSubscription;
};

}  // namespace sumfire
