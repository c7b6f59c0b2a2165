#include "progression/rewards_processor.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "progression/reward_globals.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::progression {

RewardsProcessor::RewardsProcessor(std::weak_ptr<userdata::UserData> userData)
    : _userData(std::move(userData)) {}

void RewardsProcessor::AddRewardToProcess(const std::shared_ptr<Reward>& reward) {
  if (!reward || !_whole) return;
  if (std::find(_rewardsToProcess.begin(), _rewardsToProcess.end(), reward) ==
      _rewardsToProcess.end())
    _rewardsToProcess.push_back(reward);
}

void RewardsProcessor::PushToProcess(const std::shared_ptr<Reward>& reward) {
  if (!_whole || !reward) return;
  std::erase(_rewardsToProcess, reward);
  Process(reward);
}

void RewardsProcessor::ProcessAddedRewards() {
  auto pending = std::move(_rewardsToProcess);
  _rewardsToProcess.clear();
  for (const auto& reward : pending) Process(reward);
}

bool RewardsProcessor::Process(const std::shared_ptr<Reward>& reward) {
  if (!_whole || !reward) return false;
  if (std::find(_processedRewards.begin(), _processedRewards.end(), reward) !=
      _processedRewards.end())
    return false;
  auto userData = _userData.lock();
  if (!userData || !userData->WalletData()) return false;

  const auto& record = reward->RewardData();
  const std::string& type = record.Reward.RewardType;
  const std::uint64_t quantity = record.Quantity();
  if (type == RewardGlobals::CURRENCY_REWARD_TYPE) {
    userData->WalletData()->GainCurrency(quantity);
  } else if (type == RewardGlobals::LEVEL_PROGRESS_REWARD_TYPE) {
    const bool isSkip =
        record.Reward.RewardParameter == RewardGlobals::LEVEL_PROGRESS_REWARD_SKIP_PARAM;
    for (std::uint64_t i = 0; i < quantity; ++i)
      userData->LevelsData()->ProgressToNextLevel(isSkip);
  } else if (type == RewardGlobals::ITEM_REWARD_TYPE) {
    userData->InventoryData()->AddItem(record.Reward.RewardParameter, quantity);
  } else {
    engine::Log::Error("Reward of type " + type + " has no process procedure!");
    return false;
  }
  _processedRewards.push_back(reward);
  userData->RewardsData()->RegisterRewardAsClaimed(reward);
  return true;
}

void RewardsProcessor::Clean(bool processAddedRewards) {
  if (_whole && processAddedRewards) ProcessAddedRewards();
  _whole = false;
  _userData.reset();
  _rewardsToProcess.clear();
  _processedRewards.clear();
}

}  // namespace sumfire::progression
