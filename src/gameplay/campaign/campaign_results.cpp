/*
 * Books the outcome of a level in the user data and returns what happened. A victory pushes the
 * progress reward first and queues the currency rewards afterwards, while a defeat only adds to
 * the level's loss count.
 */
#include "gameplay/campaign/campaign_results.hpp"

#include "progression/reward_globals.hpp"
#include "progression/rewards_processor.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::gameplay {

using progression::RewardGlobals;

std::vector<std::string> CampaignResults::GetLevelCompletedRewardIDs(std::int32_t newCurrentLevel) {
  std::vector<std::string> ids{RewardGlobals::LEVEL_COMPLETE_CURRENCY_REWARD_ID};
  // The two extra rewards are tested separately, so one level can earn both on top of the standard
  // one.
  if (newCurrentLevel % MILESTONE_EVERY == 0)
    ids.emplace_back(RewardGlobals::LEVEL_COMPLETE_MILESTONE_REACHED_CURRENCY_REWARD_ID);
  if (newCurrentLevel == FIRST_LEVEL_REWARD_AT)
    ids.emplace_back(RewardGlobals::FIRST_LEVEL_COMPLETED_CURRENCY_REWARD_ID);
  return ids;
}

CampaignVictory CampaignResults::BookVictory(userdata::UserData& userData) {
  CampaignVictory victory;
  const auto& levels = userData.LevelsData();
  const auto& processor = userData.RewardsProcessor();
  victory.PreviousLevel = levels->CurrentLevel;
  processor->PushToProcess(
      RewardGlobals::CreateReward(RewardGlobals::LEVEL_COMPLETE_PROGRESS_REWARD_ID));
  // Read again after the push, because the reward ids are chosen by the new level and not by the
  // one just beaten.
  victory.NewCurrentLevel = levels->CurrentLevel;
  for (const std::string& id : GetLevelCompletedRewardIDs(victory.NewCurrentLevel)) {
    std::shared_ptr<progression::Reward> reward = RewardGlobals::CreateReward(id);
    processor->AddRewardToProcess(reward);
    victory.QueuedRewards.push_back(std::move(reward));
  }
  return victory;
}

CampaignDefeat CampaignResults::BookDefeat(userdata::UserData& userData) {
  const auto& levels = userData.LevelsData();
  CampaignDefeat defeat;
  defeat.Level = levels->CurrentLevel;
  // Read before this loss is counted: a stored count of 0 gives no skip, a count of 1 allows it.
  defeat.CanSkip = levels->GetLevelData(defeat.Level).LossCount > 0;
  levels->AddLevelLostCounter(defeat.Level);
  return defeat;
}

}  // namespace sumfire::gameplay
