/*
 * Runs a scene switch as a chain: SwitchScene records the target, raises the pre-switch event,
 * asks the overlay for black, and the overlay's callback raises the switch event that the view
 * turns into a load. The pending scene name is the lock shared by these steps. It stays set after
 * a successful request and is cleared when a load fails, which also brings the picture back.
 * Without a usable overlay manager the same chain runs at once, with no fade.
 */
#include "scenes/scene_manager.hpp"

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "framework/core/mvc_util.hpp"
#include "scenes/overlay_color_manager.hpp"

namespace sumfire {

namespace {
constexpr engine::Color kBlack{0, 0, 0, 1};
}

SceneManagerModel::SceneManagerModel(
    std::shared_ptr<OverlayColorManagerModel> overlayColorManagerModel, float overlaySpeed)
    : _overlayColorManagerModel(std::move(overlayColorManagerModel)), _overlaySpeed(overlaySpeed) {}

void SceneManagerModel::OnModelReady() {
  if (_overlayColorManagerModel)
    _overlayColorManagerModel->RequestOverlay(
        OverlayRequestData::OutEffect(kBlack, SCENE_START_OVERLAY_STAY, _overlaySpeed));
}

void SceneManagerModel::SwitchScene(const std::string& sceneName) {
  if (IsDestroyed()) return;
  if (!_pendingScene.empty()) {
    engine::Log::Warning(
        engine::Format("[SceneManager]: switch to {0} ignored, the switch to {1} is under way",
                       sceneName, _pendingScene));
    return;
  }
  // Set before the event is raised, so a listener that calls SwitchScene again meets the check
  // above and is turned away.
  _pendingScene = sceneName;
  _preSceneSwitchRequestEvent.RaiseGuarded("PreSceneSwitchRequestEvent", sceneName);
  std::weak_ptr<BaseModel> weak = WeakSelf();
  // The callback may run after this call has returned, so it owns a copy of the name and holds the
  // model weakly. A model that has gone or been destroyed by then raises nothing.
  auto raiseSwitch = [weak, this, sceneName] {
    if (auto self = weak.lock(); self && !IsDestroyed()) _sceneSwitchRequestEvent.Raise(sceneName);
  };
  if (_overlayColorManagerModel && !_overlayColorManagerModel->IsDestroyed())
    _overlayColorManagerModel->RequestOverlay(
        OverlayRequestData(kBlack, 0, _overlaySpeed, OverlayRequestData::NO_FADE_OUT, raiseSwitch));
  else
    raiseSwitch();
}

void SceneManagerModel::OnSceneLoadFailed(const std::string& sceneName) {
  // A failure reported for another scene must not unlock the switch that is still under way.
  if (IsDestroyed() || sceneName != _pendingScene) return;
  _pendingScene.clear();
  if (_overlayColorManagerModel && !_overlayColorManagerModel->IsDestroyed())
    _overlayColorManagerModel->RequestOverlay(
        OverlayRequestData::OutEffect(kBlack, SCENE_START_OVERLAY_STAY, _overlaySpeed));
}

void SceneManagerModel::OnModelDestroy() {
  _overlayColorManagerModel.reset();
}

SceneManagerView::SceneManagerView(engine::Application* app) : _app(app) {
  _loader = [app](const std::string& name) {
    if (app != nullptr) app->LoadScene(name);
  };
}

void SceneManagerView::OnViewReady() {
  auto model = MVCUtil::GetModel<SceneManagerModel>(*this);
  _sceneManagerModel = model;
  if (model)
    _switchSubscription = model->SceneSwitchRequestEvent().Subscribe([this](const std::string& n) {
      try {
        if (_loader) _loader(n);
      } catch (const std::exception& e) {
        // A scene that cannot load must not leave the game black and deaf to switches.
        engine::Log::Error(
            engine::Format("[SceneManager]: cannot load scene {0}: {1}", n, e.what()));
        // Reporting the failure clears the pending name; otherwise later SwitchScene calls would
        // be ignored.
        if (auto m = _sceneManagerModel.lock()) m->OnSceneLoadFailed(n);
      }
    });
}

void SceneManagerView::OnViewDestroy() {
  _switchSubscription.Reset();
  _sceneManagerModel.reset();
}

}  // namespace sumfire
