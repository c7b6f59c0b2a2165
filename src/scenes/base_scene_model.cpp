/*
 * Builds the services a scene shares, loads the player's data into them, and saves and dismantles
 * them when the scene ends. Construction follows dependency: managers and user data first, then
 * the storage and its load, then whatever reads the loaded preferences, such as audio and the top
 * bar. Saves before a scene switch, at a pause, at quit and at the end of the scene all pass
 * through one method that logs failures instead of throwing. Teardown gives derived scenes a last
 * chance to change data, saves, and then destroys the managers before letting go of the user data.
 */
#include "scenes/base_scene_model.hpp"

#include <exception>
#include <stdexcept>

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/entity_tracker.hpp"
#include "progression/rewards_processor.hpp"
#include "scenes/overlay_color_manager.hpp"
#include "scenes/scene_manager.hpp"
#include "services/online/gpgs_login_module.hpp"
#include "services/online/leaderboards_register_system.hpp"
#include "ui/platform/platform_services.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/topbar/top_bar_model.hpp"
#include "userdata/user_data.hpp"

namespace sumfire {

namespace SLS = Orlo::SaveLoadSystem;

namespace {

// The online login module of a scene: the local online game service's.
std::shared_ptr<services::ILoginModule> CreateLoginModule() {
  return std::make_shared<services::GPGSLoginModule>();
}

// Runs one teardown step; a step that throws is logged and the teardown goes on.
template <typename F>
void Step(std::string_view name, F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    engine::Log::Error(engine::Format("[Scene]: teardown step {0} failed: {1}", name, e.what()));
  }
}

// Tears a manager down, also when it has no view (a scene without a top bar): an unlinked
// model's first Destroy only marks it.
template <typename M>
void DestroyModel(std::shared_ptr<M>& model) {
  if (model) {
    model->Destroy();
    if (!model->IsDestroyed()) model->Destroy();
  }
  // Gives up this scene's share only; the model object itself lives on while others hold it, which
  // is why Destroy is called explicitly first.
  model.reset();
}

}  // namespace

BaseSceneModel::BaseSceneModel(float orthographicSize, SceneModelOptions options)
    : _options(std::move(options)) {
  // Made first because the scene manager takes it as a constructor argument.
  _overlayColorManagerModel = MakeModel<OverlayColorManagerModel>();
  Trace("OverlayColorManager");
  _sceneManagerModel = MakeModel<SceneManagerModel>(_overlayColorManagerModel, OVERLAY_SPEED);
  _preSceneSwitchSubscription = _sceneManagerModel->PreSceneSwitchRequestEvent().Subscribe(
      [this](const std::string& name) { OnPreSceneSwitchRequest(name); });
  Trace("SceneManager");
  _popupManagerModel = MakeModel<PopupManagerModel>();
  Trace("PopupManager");
  _userData =
      std::make_shared<userdata::UserData>(sumfire::progression::RewardsProcessor::Factory());
  // Works on a copy of the options. Files given there take precedence, otherwise they come from
  // the data folder; just that field is filled in, so the other environment settings are kept.
  // With neither source the constructor throws, before any storage exists.
  SLS::StorageEnvironment environment = _options.storageEnvironment;
  if (!environment.Files && _options.dataFolder)
    environment.Files = SLS::StorageGlobals::GameEnvironment(*_options.dataFolder).Files;
  if (!environment.Files)
    throw std::logic_error(
        "A scene model needs the data folder: make it with its scene root's SceneOptions()");
  // The storage is given the user data object itself, so the Load below and later saves work on
  // the same object the rest of the scene reads.
  _storage = SLS::StorageGlobals::CreateStorage({_userData}, std::move(environment));
  Trace("UserData");
  _timekeeperModel = MakeModel<TimekeeperModel>();
  Trace("Timekeeper");
  _cameraModel = MakeModel<CameraModel>(orthographicSize);
  Trace("Camera");
  _loginModule = CreateLoginModule();
  // The service's sign-in and leaderboard screens open on this scene's popups.
  _platformScreens = InstallPlatformServiceScreens(_popupManagerModel);
  Trace("LoginModule");
  // An unreadable save does not stop the scene: the error is logged and construction goes on with
  // the user data as it then stands.
  try {
    _storage->Load();
  } catch (const std::exception& e) {
    engine::Log::Error(engine::Format("[Scene]: the save file could not be read: {0}", e.what()));
  }
  Trace("LoadStorage");
  // Preferences are applied after the load, since before it they would not yet reflect the
  // player's saved choices.
  SettingsPopupModel::ApplyFontPreference(*_userData);
  SettingsPopupModel::ApplyLanguagePreference(*_userData);
  if (_options.dataFolder)
    SettingsPopupModel::ApplyFormulaPackPreference(*_userData, *_options.dataFolder);
  // The preferences may be null, in which case music and effects both start from default station
  // settings.
  const auto& preferences = _userData->PreferedData();
  const StationSettings music =
      preferences ? preferences->GetPreferedMusicStationSettings() : StationSettings{};
  // The music settings are passed at construction, so this has to wait for the load; the effect
  // settings follow in a separate call.
  _audioManagerModel = MakeModel<AudioManagerModel>(
      std::vector<std::pair<int, StationSettings>>{{AudioGlobals::MUSIC_STATION, music}});
  AudioGlobals::SetAudioManagerEffectSettings(
      *_audioManagerModel,
      preferences ? preferences->GetPreferedEffectsStationSettings() : StationSettings{});
  Trace("AudioManager");
  // Every popup of the scene opens and closes with its sweep.
  _popupOpenedSound = _popupManagerModel->OpenedPopupEvent().Subscribe([this](BasePopupModel*) {
    _audioManagerModel->PlaySoloAudio(AudioGlobals::EFFECT_POPUP_OPEN,
                                      AudioGlobals::EFFECTS_STATION);
  });
  _popupClosedSound =
      _popupManagerModel->PopupStateChangedEvent().Subscribe([this](BasePopupModel* popup) {
        // The event reports other state changes as well, so the closing sound is limited to the
        // Closed state.
        if (popup->PopupState() == BasePopupModel::PopupModelState::Closed)
          _audioManagerModel->PlaySoloAudio(AudioGlobals::EFFECT_POPUP_CLOSE,
                                            AudioGlobals::EFFECTS_STATION);
      });
  // The scene's buttons are asked for when the settings popup opens, when the concrete scene
  // is complete.
  std::weak_ptr<BaseModel> weak = WeakSelf();
  _topBarModel = MakeModel<TopBarModel>(
      _userData, _popupManagerModel, _audioManagerModel,
      TopBarModel::SettingsButtonsProvider([weak, this]() -> SettingsButtons {
        // Locking keeps the model alive during the call, and the second test covers a scene that
        // is already destroyed but still held by someone. Either way the popup then gets an empty
        // set of buttons.
        if (auto self = weak.lock(); self && !IsDestroyed())
          return CreateTopMenuSettingsButtonData();
        return {};
      }));
  Trace("TopBar");
  _leaderboardsRegisterSystem =
      std::make_unique<services::LeaderboardsRegisterSystem>(_loginModule);
  _leaderboardsRegisterSystem->UpdateLeaderboards(*_userData);
  Trace("Leaderboards");
}

BaseSceneModel::~BaseSceneModel() = default;

// Returns true when the chosen save call finished without an exception, and false when it threw or
// when storage or user data is already gone, as after teardown. The text in when goes into the log
// message alone.
bool BaseSceneModel::Save(bool forPause, std::string_view when) {
  if (!_storage || !_userData) return false;
  try {
    if (forPause)
      _userData->SaveForPause(*_storage);
    else
      _storage->Save(true);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(engine::Format("[Scene]: saving {0} failed, the data stays in memory: {1}",
                                      when, e.what()));
    return false;
  }
}

bool BaseSceneModel::SaveStorage() {
  return Save(_quitting, "the player's data");
}

bool BaseSceneModel::SaveForPause() {
  return Save(true, "for a pause");
}

void BaseSceneModel::OnApplicationQuit() {
  if (IsDestroyed()) return;
  // Set before saving and not cleared in this code, so the later saves of a scene switch or
  // teardown also take the pause path.
  _quitting = true;
  Save(true, "at quit");
}

void BaseSceneModel::OnPreSceneSwitchRequest(const std::string& sceneName) {
  Trace("SaveBeforeSwitch");
  Save(_quitting, engine::Format("before switching to {0}", sceneName));
}

void BaseSceneModel::OnModelDestroy() {
  // Subscriptions go first: their handlers use this scene, and popups closing during teardown
  // would otherwise still ask the audio manager for sounds.
  _preSceneSwitchSubscription.Reset();
  _popupOpenedSound.Reset();
  _popupClosedSound.Reset();
  // Runs ahead of the final save so that changes a derived scene makes here are still written. If
  // it throws, the save takes place all the same.
  Step("OnDestroyScenePreSave", [this] { OnDestroyScenePreSave(); });
  Trace("OnDestroyScenePreSave");
  Save(_quitting, "at the end of the scene");
  Trace("FinalSave");
  Step("Leaderboards", [this] {
    if (_leaderboardsRegisterSystem && _userData)
      _leaderboardsRegisterSystem->UpdateLeaderboards(*_userData);
    _leaderboardsRegisterSystem.reset();
  });
  Trace("UpdateLeaderboards");
  // The top bar was built on the popup manager, the audio manager and the user data, so it is
  // destroyed while those still exist.
  Step("TopBar", [this] { DestroyModel(_topBarModel); });
  Trace("DestroyTopBar");
  Step("OverlayColorManager", [this] { DestroyModel(_overlayColorManagerModel); });
  Trace("DestroyOverlayColorManager");
  Step("PopupManager", [this] { DestroyModel(_popupManagerModel); });
  Trace("DestroyPopupManager");
  Step("Camera", [this] { DestroyModel(_cameraModel); });
  Trace("DestroyCamera");
  Step("AudioManager", [this] { DestroyModel(_audioManagerModel); });
  Trace("DestroyAudioManager");
  Step("Timekeeper", [this] { DestroyModel(_timekeeperModel); });
  Trace("DestroyTimekeeper");
  Step("SceneManager", [this] { DestroyModel(_sceneManagerModel); });
  Trace("DropSceneManager");
  // Cleaning must come after the final save and the leaderboard update, which both read this data.
  // It runs as a step so that an exception from it cannot prevent the releases below.
  Step("UserData", [this] {
    if (_userData) _userData->Clean();
  });
  _storage.reset();
  _userData.reset();
  _platformScreens.Reset();
  _loginModule.reset();
  Trace("CleanUserData");
  // The tracker is reached through a global instance rather than owned by the scene, so it is
  // emptied explicitly, after the models are destroyed.
  Step("EntityTracker", [] { EntityTracker::Instance().Clean(); });
  Trace("CleanEntities");
}

}  // namespace sumfire
