#pragma once
// The root model of every scene. Its constructor builds, in this order: the overlay colour
// manager; the scene manager (and listens to its switch announcements); the popup manager;
// the player's data and its storage; the frame clock; the camera entity; the online login
// module (with the service's sign-in and leaderboard screens on this scene's popups); then it
// loads the save file, and only then builds the audio manager with the player's sound
// settings, the top bar, and the leaderboard poster, which posts the player's scores at once.
//
// Saving: before every scene switch, when the scene ends (after OnDestroyScenePreSave and
// before the managers go), and when the application is paused, loses the focus or is asked to
// quit (SaveForPause: pending rewards stay pending). A save that fails is logged and
// everything goes on: the data stays in memory and the next save tries again.
//
// Teardown: OnDestroyScenePreSave, the final save, the scores posted again, the top bar, overlay,
// popups, camera, audio and clock destroyed in this order, the scene manager, the player data
// cleaned and dropped, and last every entity still tracked destroyed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_folder.hpp"
#include "engine/core/event.hpp"
#include "framework/core/base_model.hpp"
#include "saveload/storage.hpp"
#include "services/login/login_module.hpp"
#include "services/online/local_game_service.hpp"
#include "ui/settings/settings_popup_model.hpp"

namespace sumfire {

class AudioManagerModel;
class CameraModel;
class OverlayColorManagerModel;
class PopupManagerModel;
class SceneManagerModel;
class TimekeeperModel;
class TopBarModel;
namespace userdata {
class UserData;
}
namespace services {
class LeaderboardsRegisterSystem;
}

// What a scene root takes from outside. The defaults are the game's own; tests replace them.
struct SceneModelOptions {
  // The application's data folder: the save file is read and written there (unless
  // storageEnvironment names its files) and the formula packs are found there. Without one and
  // without files the scene model cannot be made (StorageError).
  std::optional<engine::DataFolder> dataFolder;
  // Where the save file is read and written, when not in the data folder (tests).
  Orlo::SaveLoadSystem::StorageEnvironment storageEnvironment;
  // Sees every build and teardown step by name, in order (diagnostics and tests).
  std::function<void(std::string_view step)> trace;
};

class BaseSceneModel : public BaseModel {
 public:
  static constexpr float OVERLAY_SPEED = 0.5f;
  using SettingsButtons = std::vector<SettingsPopupModel::SettingsButtonData>;

  ~BaseSceneModel() override;

  const std::shared_ptr<TimekeeperModel>& GetTimekeeperModel() const { return _timekeeperModel; }
  const std::shared_ptr<CameraModel>& GetCameraModel() const { return _cameraModel; }
  const std::shared_ptr<AudioManagerModel>& GetAudioManagerModel() const {
    return _audioManagerModel;
  }
  const std::shared_ptr<PopupManagerModel>& GetPopupManagerModel() const {
    return _popupManagerModel;
  }
  const std::shared_ptr<TopBarModel>& GetTopBarModel() const { return _topBarModel; }
  const std::shared_ptr<SceneManagerModel>& GetSceneManagerModel() const {
    return _sceneManagerModel;
  }
  const std::shared_ptr<OverlayColorManagerModel>& GetOverlayColorManagerModel() const {
    return _overlayColorManagerModel;
  }
  const std::shared_ptr<userdata::UserData>& GetUserData() const { return _userData; }
  Orlo::SaveLoadSystem::Storage* GetStorage() const { return _storage.get(); }
  // The online game service's login module (a services::GPGSLoginModule).
  const std::shared_ptr<services::ILoginModule>& LoginModule() const { return _loginModule; }
  template <typename T>
  bool TryGetLoginModuleAs(std::shared_ptr<T>& module) const {
    module = std::dynamic_pointer_cast<T>(_loginModule);
    return module != nullptr;
  }

  // The buttons of the top bar's settings popup; asked each time that popup opens.
  virtual SettingsButtons CreateTopMenuSettingsButtonData() { return {}; }

  // Saves with flushing; false (logged) when the save failed.
  bool SaveStorage();
  // Saves with flushing, keeping pending rewards pending; false (logged) on failure.
  bool SaveForPause();
  // The application is about to quit: saves for pause now, and the final save of the teardown
  // keeps pending rewards pending as well.
  void OnApplicationQuit();

 protected:
  explicit BaseSceneModel(float orthographicSize, SceneModelOptions options = {});

  // The concrete scene's cleanup before the final save.
  virtual void OnDestroyScenePreSave() {}
  void OnModelDestroy() final;

  void Trace(std::string_view step) const {
    if (_options.trace) _options.trace(step);
  }

 private:
  void OnPreSceneSwitchRequest(const std::string& sceneName);
  bool Save(bool forPause, std::string_view when);

  SceneModelOptions _options;
  std::shared_ptr<OverlayColorManagerModel> _overlayColorManagerModel;
  std::shared_ptr<SceneManagerModel> _sceneManagerModel;
  std::shared_ptr<PopupManagerModel> _popupManagerModel;
  std::shared_ptr<userdata::UserData> _userData;
  std::unique_ptr<Orlo::SaveLoadSystem::Storage> _storage;
  std::shared_ptr<TimekeeperModel> _timekeeperModel;
  std::shared_ptr<CameraModel> _cameraModel;
  std::shared_ptr<services::ILoginModule> _loginModule;
  services::LocalGameService::Installation _platformScreens;
  std::unique_ptr<services::LeaderboardsRegisterSystem> _leaderboardsRegisterSystem;
  std::shared_ptr<AudioManagerModel> _audioManagerModel;
  std::shared_ptr<TopBarModel> _topBarModel;
  engine::Subscription _preSceneSwitchSubscription;
  engine::Subscription _popupOpenedSound;
  engine::Subscription _popupClosedSound;
  bool _quitting = false;
};

}  // namespace sumfire
