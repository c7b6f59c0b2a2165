/*
 * Ties the life of one scene model to the engine object this view sits on. OnCreated makes the
 * helper views and the model and links them pair by pair; after that, focus, pause and quit
 * signals only ask the model to save. Both teardown callbacks end in DestroySceneModel, which
 * copes with being called twice, so whichever comes first does the work. View references are
 * looked up again at each use, and a missing view is skipped.
 */
#include "scenes/base_scene_view.hpp"

#include "audio/audio_manager_model.hpp"
#include "audio/audio_manager_view.hpp"
#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/core/timekeeper_view.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/camera_view.hpp"
#include "scenes/overlay_color_manager.hpp"
#include "scenes/scene_keys.hpp"
#include "scenes/scene_manager.hpp"
#include "ui/popups/mono_popup_manager_view.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/topbar/top_bar_model.hpp"
#include "ui/topbar/top_bar_view.hpp"

namespace sumfire {

namespace {
constexpr float DEFAULT_ORTHOGRAPHIC_SIZE = 5.0f;

// Either side may be missing, for example the top bar in a scene without one; the pair is then
// left unlinked and the rest of the build goes on.
template <typename M, typename V>
void LinkIfBoth(const std::shared_ptr<M>& model, V* view) {
  if (model && view != nullptr) Controller::Link(*model, *view);
}
}  // namespace

// Copies only the four views set by the scene builder. Helper views, subscriptions and flags start
// fresh, because the copy's own OnCreated makes them and the subscribed lambdas hold the `this` of
// the object that made them.
SceneRootView::SceneRootView(const SceneRootView& other)
    : MonoBaseView(other),
      _cameraView(other._cameraView),
      _popupManagerView(other._popupManagerView),
      _topBarView(other._topBarView),
      _overlayColorManagerView(other._overlayColorManagerView) {}

SceneRootView::~SceneRootView() = default;

// Call this before OnCreated: BuildScene links the views it finds at that moment, and one set
// later stays unlinked.
void SceneRootView::SetSceneViews(const SceneViews& views) {
  _cameraView = views.camera;
  _popupManagerView = views.popupManager;
  _topBarView = views.topBar;
  _overlayColorManagerView = views.overlay;
}

float SceneRootView::CameraOrthographicSize() const {
  if (CameraView* view = _cameraView.Get())
    if (engine::Camera* camera = view->Camera()) return camera->OrthographicSize();
  return DEFAULT_ORTHOGRAPHIC_SIZE;
}

SceneModelOptions SceneRootView::SceneOptions() const {
  SceneModelOptions options;
  if (engine::Application* app = App()) options.dataFolder = engine::DataFolder::Of(*app);
  return options;
}

void SceneRootView::OnCreated() {
  MonoBaseView::OnCreated();
  // The three helper views must exist before BuildScene below, which links them to the model's
  // managers.
  _sceneManagerView = std::make_unique<SceneManagerView>(App());
  _timekeeperView = &Object().CreateChild(TIMEKEEPER_VIEW_OBJECT).AddComponent<TimekeeperView>();
  _audioManagerView =
      &Object().CreateChild(AUDIO_MANAGER_VIEW_OBJECT).AddComponent<AudioManagerView>();
  Object().AddComponent<SceneKeys>();
  if (engine::Application* app = App()) {
    // Focus reports true when it is gained and pause reports true when it begins, so only focus is
    // negated to mean "save now". An event that comes before the model exists is ignored by
    // OnFocusOrPause.
    _focusChanged =
        app->FocusChanged().Subscribe([this](bool focused) { OnFocusOrPause(!focused); });
    _pauseChanged = app->PauseChanged().Subscribe([this](bool paused) { OnFocusOrPause(paused); });
  }
  BuildScene();
}

void SceneRootView::BuildScene() {
  std::shared_ptr<BaseSceneModel> model = CreateBaseSceneModel();
  // Without a model nothing is linked, and the later save and teardown calls find null and do
  // nothing.
  if (!model) return;
  LinkIfBoth(model->GetOverlayColorManagerModel(), _overlayColorManagerView.Get());
  LinkIfBoth(model->GetSceneManagerModel(), _sceneManagerView.get());
  LinkIfBoth(model->GetTimekeeperModel(), _timekeeperView.Get());
  LinkIfBoth(model->GetAudioManagerModel(), _audioManagerView.Get());
  LinkIfBoth(model->GetCameraModel(), _cameraView.Get());
  LinkIfBoth(model->GetPopupManagerModel(), _popupManagerView.Get());
  LinkIfBoth(model->GetTopBarModel(), _topBarView.Get());
  SetBaseLinks(*model);
  Controller::Link(*model, *this);
}

void SceneRootView::OnFocusOrPause(bool saveNow) {
  if (!saveNow) return;
  if (BaseSceneModel* model = GetBaseSceneModel(); model != nullptr && !model->IsDestroyed())
    model->SaveForPause();
}

void SceneRootView::OnUpdate(float deltaSeconds) {
  MonoBaseView::OnUpdate(deltaSeconds);
  engine::Application* app = App();
  if (_quitHandled || app == nullptr || !app->QuitRequested()) return;
  // The request is polled every frame, so this flag keeps the quit save from being repeated on
  // each frame until the application closes.
  _quitHandled = true;
  if (BaseSceneModel* model = GetBaseSceneModel(); model != nullptr && !model->IsDestroyed())
    model->OnApplicationQuit();
}

void SceneRootView::DestroySceneModel() {
  // Turns away a nested call, should destroying the model bring this view's own teardown about.
  if (_destroyingModel) return;
  _destroyingModel = true;
  if (BaseSceneModel* model = GetBaseSceneModel()) {
    // Holds the model through both Destroy calls, so that IsDestroyed can still be read even if
    // other owners let go of it meanwhile.
    std::shared_ptr<BaseModel> keep = model->SharedSelf();
    model->Destroy();
    // A scene whose build failed before the model was linked still saves and cleans up: an
    // unlinked model's first Destroy only marks it.
    if (!model->IsDestroyed()) model->Destroy();
  }
  // From here GetBaseSceneModel returns null, which makes a second call, such as the one from
  // OnDestroyed, a no-op.
  ForgetSceneModel();
  _destroyingModel = false;
}

void SceneRootView::OnViewDestroy() {
  _focusChanged.Reset();
  _pauseChanged.Reset();
}

void SceneRootView::PostEngineViewDestruction() {
  DestroySceneModel();
}

void SceneRootView::OnDestroyed() {
  MonoBaseView::OnDestroyed();
  // The scene object went without the view being torn down first (never linked): the model
  // still goes with it.
  DestroySceneModel();
  // This view is a plain object owned here, not a component, so it is freed by hand, and only
  // after the model linked to it is gone.
  _sceneManagerView.reset();
  _focusChanged.Reset();
  _pauseChanged.Reset();
}

}  // namespace sumfire
