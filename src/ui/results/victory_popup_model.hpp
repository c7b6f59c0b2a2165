#pragma once
// The popups at the end of a campaign level. The victory popup shows the level progress, then
// hands out the level's pending rewards one by one (each in a reward popup that may double it),
// may show an interstitial after the last one, and offers the next level or the menu. The
// defeat popup shows the level progress and offers a retry, the menu, or (from the second
// defeat on the level) a skip paid for by watching an ad.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include "framework/core/marked_constants.hpp"

#include "progression/reward.hpp"
#include "ui/popups/base_popup_model.hpp"
#include "userdata/rewards_processing.hpp"

namespace sumfire {

class LevelsProgressModel;
class SceneManagerModel;

class VictoryPopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, VictoryPopupModel, POPUP_ID, "VictoryPopup");

  VictoryPopupModel(std::int32_t previousLevel, std::int32_t currentLevel,
                    std::shared_ptr<userdata::IRewardsProcessor> rewardsProcessor,
                    std::shared_ptr<SceneManagerModel> sceneManager);

  std::string PopupModelID() const override { return POPUP_ID; }
  const std::shared_ptr<LevelsProgressModel>& GetLevelsProgressModel() const {
    return _levelsProgressModel;
  }
  std::int32_t CurrentLevel() const { return _currentLevel; }
  bool RewardsShowInitialized() const { return _rewardsShowInitialized; }
  bool RewardsShowCompleted() const { return _rewardsShowCompleted; }
  std::size_t RewardsLeftToDisplay() const { return _rewardsToDisplay.size(); }
  // Whether an interstitial follows the rewards of the won level.
  static bool ShowsInterstitialAfter(std::int32_t wonLevel);

  void ShowRewards();
  void DisplayNextReward();
  void GoToNextLevel();
  void GoToMainMenu();

 protected:
  void OnModelDestroy() override;

 private:
  std::shared_ptr<LevelsProgressModel> _levelsProgressModel;
  std::weak_ptr<SceneManagerModel> _sceneManager;
  std::weak_ptr<userdata::IRewardsProcessor> _rewardsProcessor;
  std::deque<std::shared_ptr<progression::Reward>> _rewardsToDisplay;
  bool _rewardsShowInitialized = false;
  bool _rewardsShowCompleted = false;
  std::int32_t _currentLevel;
};

class DefeatPopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, DefeatPopupModel, POPUP_ID, "DefeatPopup");

  DefeatPopupModel(std::int32_t currentLevel, std::shared_ptr<SceneManagerModel> scenesManager,
                   std::shared_ptr<userdata::IRewardsProcessor> rewardsProcessor,
                   bool canSkipLevel);

  std::string PopupModelID() const override { return POPUP_ID; }
  const std::shared_ptr<LevelsProgressModel>& GetLevelsProgressModel() const {
    return _levelsProgressModel;
  }
  bool CanSkipLevel() const { return _canSkipLevel; }

  void SkipLevel();
  void RetryLevel();
  void GoToMainMenu();

 protected:
  void OnModelDestroy() override;

 private:
  void OnSkipAdResult(bool success);

  std::shared_ptr<LevelsProgressModel> _levelsProgressModel;
  bool _canSkipLevel;
  bool _skipped = false;
  std::weak_ptr<SceneManagerModel> _sceneManager;
  std::weak_ptr<userdata::IRewardsProcessor> _rewardsProcessor;
};

}  // namespace sumfire
