/*
 * Drives what follows a won or lost level. The victory popup queues the pending rewards and shows
 * them as a chain: each reward popup, on its way out, pushes its reward to the processor and asks
 * for the next one, until the queue is empty and the show is marked completed. Its two exit
 * buttons start that show first and leave only once it is completed. The defeat popup goes back to
 * the game scene directly, or with a progress reward after a watched ad. Scene manager and
 * processor are held weakly and checked at each use.
 */
#include "ui/results/victory_popup_model.hpp"

#include "localization/localization_system.hpp"
#include "progression/reward_globals.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_manager.hpp"
#include "services/ads/ad_network_provider.hpp"
#include "services/ads/ad_provider_service.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/results/levels_progress_model.hpp"
#include "ui/results/reward_popup_model.hpp"
#include "userdata/rewards_processing.hpp"

namespace sumfire {

namespace {

// Does nothing when the scene manager has already gone.
void Switch(const std::weak_ptr<SceneManagerModel>& scenes, const char* scene) {
  if (auto manager = scenes.lock()) manager->SwitchScene(scene);
}

// Asks before leaving. The confirm action captures the scene pointer and not the popup, so it
// still works if the popup is gone when the player answers.
void AskForMainMenu(BasePopupModel& popup, const std::weak_ptr<SceneManagerModel>& scenes) {
  const std::shared_ptr<PopupManagerModel> manager = popup.PopupManager();
  if (!manager) return;
  PopupUtils::RequestAreYouSurePopup(
      *manager, localization::Localization::Instance().Localize("back_to_main_menu_question"),
      [scenes] { Switch(scenes, SceneGlobals::MAIN_MENU); });
}

}  // namespace

// --- VictoryPopupModel ------------------------------------------------------------------

VictoryPopupModel::VictoryPopupModel(std::int32_t previousLevel, std::int32_t currentLevel,
                                     std::shared_ptr<userdata::IRewardsProcessor> rewardsProcessor,
                                     std::shared_ptr<SceneManagerModel> sceneManager)
    : _levelsProgressModel(MakeModel<LevelsProgressModel>(previousLevel, currentLevel)),
      _sceneManager(sceneManager),
      _rewardsProcessor(rewardsProcessor),
      _currentLevel(previousLevel) {
  // Takes its own queue of the shared rewards, so showing them does not depend on the processor's
  // list staying unchanged. Without a processor the queue stays empty and the show completes at
  // once.
  if (rewardsProcessor)
    for (const auto& reward : rewardsProcessor->GetRewardsToProcess())
      _rewardsToDisplay.push_back(reward);
}

// True for even levels above 5 that do not end in 4. So 6, 8, 10 and 12 qualify, 14 does not (14 %
// 5 is 4), and 7 fails as odd.
bool VictoryPopupModel::ShowsInterstitialAfter(std::int32_t wonLevel) {
  return !(wonLevel % 5 == 4 || wonLevel % 2 == 1 || wonLevel <= 5);
}

// Starts the chain once; presses made while it is running return here without effect.
void VictoryPopupModel::ShowRewards() {
  if (_rewardsShowInitialized || IsDestroyed()) return;
  _rewardsShowInitialized = true;
  DisplayNextReward();
}

// One step of the chain. With two rewards it runs three times: the first two calls each open a
// popup, the third finds the queue empty and completes the show. A missing popup manager also
// completes it.
void VictoryPopupModel::DisplayNextReward() {
  if (IsDestroyed() || _rewardsShowCompleted) return;
  const std::shared_ptr<PopupManagerModel> manager = PopupManager();
  if (!_rewardsToDisplay.empty() && manager) {
    std::shared_ptr<progression::Reward> reward = _rewardsToDisplay.front();
    // Removed before the popup is requested, so the next step cannot show the same reward again.
    _rewardsToDisplay.pop_front();
    std::weak_ptr<VictoryPopupModel> self =
        std::static_pointer_cast<VictoryPopupModel>(SharedSelf());
    // Captured apart from the popup, so a claimed reward still reaches the processor when the
    // victory popup no longer exists.
    std::weak_ptr<userdata::IRewardsProcessor> processor = _rewardsProcessor;
    manager->RequestPopup(
        MakeModel<RewardPopupModel>(
            reward,
            [self, processor](const std::shared_ptr<progression::Reward>& claimed) {
              // Granted as it stands now, so a doubled quantity is the one booked.
              if (auto rewards = processor.lock()) rewards->PushToProcess(claimed);
              if (auto popup = self.lock()) popup->DisplayNextReward();
            },
            true),
        true);
    return;
  }
  // Set before the ad, and the ad gets no callback, so the exit buttons work whatever becomes of
  // the interstitial. The level tested is the won one, as the constructor stores previousLevel in
  // _currentLevel.
  _rewardsShowCompleted = true;
  if (ShowsInterstitialAfter(_currentLevel))
    services::AdProviderService::Instance().ShowSpecial(
        services::AdNetworkProvider::SPECIAL_INTERSTITIAL_AD, nullptr);
}

// The first press starts the rewards, presses during the show do nothing, and a press after it
// switches to the game scene.
void VictoryPopupModel::GoToNextLevel() {
  if (!_rewardsShowCompleted) {
    ShowRewards();
    return;
  }
  Switch(_sceneManager, SceneGlobals::GAME);
}

void VictoryPopupModel::GoToMainMenu() {
  if (!_rewardsShowCompleted) {
    ShowRewards();
    return;
  }
  AskForMainMenu(*this, _sceneManager);
}

void VictoryPopupModel::OnModelDestroy() {
  _rewardsToDisplay.clear();
  // The progress model was created by this popup, so it is destroyed with it, before the base
  // cleanup.
  if (_levelsProgressModel) _levelsProgressModel->Destroy();
  BasePopupModel::OnModelDestroy();
}

// --- DefeatPopupModel -------------------------------------------------------------------

DefeatPopupModel::DefeatPopupModel(std::int32_t currentLevel,
                                   std::shared_ptr<SceneManagerModel> scenesManager,
                                   std::shared_ptr<userdata::IRewardsProcessor> rewardsProcessor,
                                   bool canSkipLevel)
    : _levelsProgressModel(MakeModel<LevelsProgressModel>(currentLevel)),
      _canSkipLevel(canSkipLevel),
      _sceneManager(scenesManager),
      _rewardsProcessor(rewardsProcessor) {}

// Just asks for the ad; the level is skipped in OnSkipAdResult. _skipped is not set yet, so after
// a failed ad the player can try again.
void DefeatPopupModel::SkipLevel() {
  if (!_canSkipLevel || _skipped) return;
  const std::shared_ptr<PopupManagerModel> manager = PopupManager();
  if (!manager) return;
  std::weak_ptr<DefeatPopupModel> self = std::static_pointer_cast<DefeatPopupModel>(SharedSelf());
  services::AdProviderService::Instance().RequestAd(*manager, [self](bool success) {
    if (auto popup = self.lock()) popup->OnSkipAdResult(success);
  });
}

void DefeatPopupModel::OnSkipAdResult(bool success) {
  if (!success || _skipped || IsDestroyed()) return;
  auto rewards = _rewardsProcessor.lock();
  auto scenes = _sceneManager.lock();
  // Both are needed before anything changes: without the scene manager the progress would be
  // granted with no way on, so neither step is taken and the skip stays available.
  if (!rewards || !scenes) return;
  // Set ahead of the grant, so a second successful ad result cannot push the progress reward
  // again.
  _skipped = true;
  // Pushed before the switch, so the progress is handed in before the game scene is requested.
  rewards->PushToProcess(progression::RewardGlobals::CreateReward(
      progression::RewardGlobals::SKIP_LEVEL_PROGRESS_REWARD_ID));
  scenes->SwitchScene(SceneGlobals::GAME);
}

// Goes to the same scene as a skip; the difference is that no progress reward is pushed first.
void DefeatPopupModel::RetryLevel() {
  Switch(_sceneManager, SceneGlobals::GAME);
}

void DefeatPopupModel::GoToMainMenu() {
  AskForMainMenu(*this, _sceneManager);
}

void DefeatPopupModel::OnModelDestroy() {
  if (_levelsProgressModel) _levelsProgressModel->Destroy();
  BasePopupModel::OnModelDestroy();
}

}  // namespace sumfire
