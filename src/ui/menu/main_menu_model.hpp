#pragma once
// The main menu scene's root model ("MenuScene"): the hub from which the campaign, versus,
// the ship customization and the achievements are reached, with the progress towards the next
// milestone level and the share quest.
//
// The online services plug in through MainMenuModel::InstallServices, once per run: a share
// sheet (without one the share button is hidden) and a platform button (shown only when its
// factory gives a model for the scene's login module).

#include <functional>
#include <memory>

#include "data/records/reward_data.hpp"
#include "engine/core/event.hpp"
#include "scenes/base_scene_model.hpp"

namespace sumfire::engine {
class SceneObject;
}

namespace sumfire {

class BasePopupModel;
class LevelsProgressModel;
class MonoBaseView;

class MainMenuModel : public BaseSceneModel {
 public:
  static constexpr const char* SHARE_QUEST_ID = "achievement_share_game";

  struct Services {
    // Opens the share sheet on the menu's application; calls onShared when it reports that
    // the game was shared.
    std::function<void(engine::Application& app, std::function<void()> onShared)> shareGame;
    // The platform button's model for the scene, or none (no such module).
    std::function<std::shared_ptr<BaseModel>(BaseSceneModel& scene)> platformButtonModel;
    // Builds the platform button's view under the holder.
    std::function<MonoBaseView*(engine::SceneObject& holder)> platformButtonView;
  };
  // Replaces the services of every menu opened from now on.
  static void InstallServices(Services services);
  static const Services& InstalledServices();

  explicit MainMenuModel(float orthographicSize, SceneModelOptions options = {});
  ~MainMenuModel() override;

  engine::Event<BasePopupModel*>& LastPopupClosedEvent() { return _lastPopupClosedEvent; }
  LevelsProgressModel* GetLevelsProgressModel() const { return _levelsProgressModel.get(); }
  const std::shared_ptr<BaseModel>& PlatformButtonModel() const { return _platformButtonModel; }

  void Play();
  void VsPlay();
  void Customize();
  void OpenAchievements();

  bool CanShare() const { return static_cast<bool>(InstalledServices().shareGame); }
  bool HasSharedGame() const;
  data::RewardData ShareGameReward() const;
  // Shares at once once the share quest is claimed; before, opens the share quest whose button
  // shares, counts the share, offers the claim and saves. onActionFinished runs after a share.
  void ShareGameOnSocialNetwork(std::function<void()> onActionFinished);
  int GetUnclaimedQuestsAmount() const;

  // The settings popup of the menu: "Progress" opens the progress popup.
  SettingsButtons CreateTopMenuSettingsButtonData() override;
  void OpenProgress();

 protected:
  void OnModelReady() override;
  void OnDestroyScenePreSave() override;

 private:
  void SwitchTo(const char* scene);
  void OnShared(const std::function<void()>& onActionFinished);

  std::shared_ptr<LevelsProgressModel> _levelsProgressModel;
  std::shared_ptr<BaseModel> _platformButtonModel;
  engine::EventSource<BasePopupModel*> _lastPopupClosedEvent;
  engine::Subscription _lastPopupClosed;
};

}  // namespace sumfire
