#pragma once
// The view on every scene's root object. When its object is created (after the rest of the
// scene was built) it creates the frame clock and audio views as children and its plain scene
// manager view, then builds the scene:
//   1. CreateSceneModel(): the concrete scene model (which loads the save file);
//   2. links, in this order: overlay manager, scene manager (its scene-start overlay shows at
//      once), frame clock, audio manager, camera, popup manager, top bar (when the scene has
//      one);
//   3. SetLinks(model): the concrete scene links its own models (and may block permissions
//      of the scene model before it is ready);
//   4. links the scene model with this view: its OnModelReady runs now.
// When the engine unloads the scene, the view's teardown destroys the scene model (final
// save, managers destroyed, every entity destroyed).
//
// The view also saves (keeping pending rewards pending) when the application loses the focus
// or is paused, and when it is asked to quit.

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_manager_view.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "framework/core/mono_base_view.hpp"
#include "framework/core/timekeeper_view.hpp"
#include "framework/world/camera_view.hpp"
#include "scenes/base_scene_model.hpp"
#include "scenes/overlay_color_manager.hpp"
#include "scenes/scene_manager.hpp"
#include "ui/popups/mono_popup_manager_view.hpp"
#include "ui/topbar/top_bar_view.hpp"

namespace sumfire::engine::ui {
class Button;
}

namespace sumfire {

class SceneRootView : public MonoBaseView {
 public:
  static constexpr const char* TIMEKEEPER_VIEW_OBJECT = "<TimekeeperView>";
  static constexpr const char* AUDIO_MANAGER_VIEW_OBJECT = "<AudioManagerView>";

  // The views the scene builder made (any may be none; the top bar is optional).
  struct SceneViews {
    CameraView* camera = nullptr;
    MonoPopupManagerView* popupManager = nullptr;
    TopBarView* topBar = nullptr;
    OverlayColorManagerView* overlay = nullptr;
  };
  void SetSceneViews(const SceneViews& views);

  ~SceneRootView() override;

  virtual BaseSceneModel* GetBaseSceneModel() const = 0;
  CameraView* GetCameraView() const { return _cameraView.Get(); }
  MonoPopupManagerView* GetPopupManagerView() const { return _popupManagerView.Get(); }
  TopBarView* GetTopBarView() const { return _topBarView.Get(); }
  OverlayColorManagerView* GetOverlayView() const { return _overlayColorManagerView.Get(); }
  SceneManagerView* GetSceneManagerView() const { return _sceneManagerView.get(); }
  TimekeeperView* GetTimekeeperView() const { return _timekeeperView.Get(); }
  AudioManagerView* GetAudioManagerView() const { return _audioManagerView.Get(); }
  // A scene without a top bar may have a settings button of its own (Escape presses it).
  virtual engine::ui::Button* SceneSettingsButton() const { return nullptr; }
  // The orthographic size of the scene camera (5 without a camera).
  float CameraOrthographicSize() const;
  // What a scene model of this root is made with: its application's data folder.
  SceneModelOptions SceneOptions() const;

 protected:
  SceneRootView() = default;
  SceneRootView(const SceneRootView& other);

  virtual std::shared_ptr<BaseSceneModel> CreateBaseSceneModel() = 0;
  virtual void SetBaseLinks(BaseSceneModel& sceneModel) = 0;
  // Drops the typed model handle.
  virtual void ForgetSceneModel() = 0;

  void OnCreated() override;
  void OnDestroyed() override;
  void OnUpdate(float deltaSeconds) override;
  void OnViewDestroy() override;
  void PostEngineViewDestruction() override;

 private:
  void BuildScene();
  void DestroySceneModel();
  void OnFocusOrPause(bool saveNow);

  engine::ObjectRef<CameraView> _cameraView;
  engine::ObjectRef<MonoPopupManagerView> _popupManagerView;
  engine::ObjectRef<TopBarView> _topBarView;
  engine::ObjectRef<OverlayColorManagerView> _overlayColorManagerView;
  std::unique_ptr<SceneManagerView> _sceneManagerView;
  engine::ObjectRef<TimekeeperView> _timekeeperView;
  engine::ObjectRef<AudioManagerView> _audioManagerView;
  engine::Subscription _focusChanged, _pauseChanged;
  bool _quitHandled = false;
  bool _destroyingModel = false;
};

template <typename T>
class BaseSceneView : public SceneRootView {
 public:
  T* GetSceneModel() const { return _sceneModel.get(); }
  std::shared_ptr<T> SceneModel() const { return _sceneModel; }
  BaseSceneModel* GetBaseSceneModel() const override { return _sceneModel.get(); }

 protected:
  BaseSceneView() = default;
  BaseSceneView(const BaseSceneView& other) : SceneRootView(other) {}

  // Creates the concrete scene model (pass CameraOrthographicSize() and SceneOptions()).
  virtual std::shared_ptr<T> CreateSceneModel() = 0;
  // Links the concrete scene's own models and views.
  virtual void SetLinks(T& sceneModel) { (void)sceneModel; }

 private:
  std::shared_ptr<BaseSceneModel> CreateBaseSceneModel() final {
    _sceneModel = CreateSceneModel();
    return _sceneModel;
  }
  void SetBaseLinks(BaseSceneModel& sceneModel) final { SetLinks(static_cast<T&>(sceneModel)); }
  void ForgetSceneModel() final { _sceneModel.reset(); }

  std::shared_ptr<T> _sceneModel;
};

}  // namespace sumfire
