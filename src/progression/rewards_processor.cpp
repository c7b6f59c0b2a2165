/*
 * Grants rewards to the player's wallet, levels or inventory, each reward object at most once.
 * Rewards are either queued by AddRewardToProcess and granted by ProcessAddedRewards, or granted
 * at once by PushToProcess; both ways end in Process, which books what it granted. Clean closes
 * the processor for good, and the public calls then do nothing.
 */
#include "progression/rewards_processor.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "progression/reward_globals.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::progression {

userdata::RewardsProcessorFactory RewardsProcessor::Factory() {
  return [](std::weak_ptr<userdata::UserData> userData) {
    return std::make_shared<RewardsProcessor>(std::move(userData));
  };
}

RewardsProcessor::RewardsProcessor(std::weak_ptr<userdata::UserData> userData)
    : _userData(std::move(userData)) {}

void RewardsProcessor::AddRewardToProcess(const std::shared_ptr<Reward>& reward) {
  if (!reward || !_whole) return;
  // Duplicates are judged by pointer, so two separate rewards made from the same record are both
  // queued.
  if (std::find(_rewardsToProcess.begin(), _rewardsToProcess.end(), reward) ==
      _rewardsToProcess.end())
    _rewardsToProcess.push_back(reward);
}

void RewardsProcessor::PushToProcess(const std::shared_ptr<Reward>& reward) {
  if (!_whole || !reward) return;
  // Taken off the pending list first, so that a later ProcessAddedRewards does not meet it again.
  std::erase(_rewardsToProcess, reward);
  Process(reward);
}

void RewardsProcessor::ProcessAddedRewards() {
  // One at a time, each leaving the list once it is booked: when a handler throws, the rewards
  // after it stay pending for the next call, and the one booked is not granted twice.
  while (_whole && !_rewardsToProcess.empty()) {
    // An own copy of the pointer, because a handler run by Process may change the list and
    // invalidate a reference to its front.
    const std::shared_ptr<Reward> reward = _rewardsToProcess.front();
    try {
      Process(reward);
    } catch (...) {
      // A reward that failed before it was booked stays in the list and can be tried again.
      if (IsProcessed(reward)) std::erase(_rewardsToProcess, reward);
      throw;
    }
    // Also removes a reward that Process refused; otherwise the loop would meet it at the front
    // forever.
    std::erase(_rewardsToProcess, reward);
  }
}

bool RewardsProcessor::IsProcessed(const std::shared_ptr<Reward>& reward) const {
  return std::find(_processedRewards.begin(), _processedRewards.end(), reward) !=
         _processedRewards.end();
}

bool RewardsProcessor::Process(const std::shared_ptr<Reward>& reward) {
  if (!_whole || !reward) return false;
  if (IsProcessed(reward)) return false;
  auto userData = _userData.lock();
  // The wallet is required for every reward type, not only for currency.
  if (!userData || !userData->WalletData()) return false;

  const auto& record = reward->RewardData();
  const std::string& type = record.Reward.RewardType;
  const std::uint64_t quantity = record.Quantity();
  // Unknown types are turned away before anything is granted or booked.
  if (type != RewardGlobals::CURRENCY_REWARD_TYPE &&
      type != RewardGlobals::LEVEL_PROGRESS_REWARD_TYPE &&
      type != RewardGlobals::ITEM_REWARD_TYPE) {
    engine::Log::Error("Reward of type " + type + " has no process procedure!");
    return false;
  }
  // The sections change before they raise their events: a handler that throws meets a reward
  // already granted, so it is booked in the history all the same.
  try {
    if (type == RewardGlobals::CURRENCY_REWARD_TYPE) {
      userData->WalletData()->GainCurrency(quantity);
    } else if (type == RewardGlobals::LEVEL_PROGRESS_REWARD_TYPE) {
      const bool isSkip =
          record.Reward.RewardParameter == RewardGlobals::LEVEL_PROGRESS_REWARD_SKIP_PARAM;
      std::uint64_t levels = quantity;
      // Bounds the loop below, which makes one call per level.
      if (levels > MAX_LEVEL_PROGRESS_UNITS) {
        engine::Log::Warning("Reward " + record.DataID() + " moves " + std::to_string(quantity) +
                             " levels; only " + std::to_string(MAX_LEVEL_PROGRESS_UNITS) +
                             " are granted.");
        levels = MAX_LEVEL_PROGRESS_UNITS;
      }
      for (std::uint64_t i = 0; i < levels; ++i)
        userData->LevelsData()->ProgressToNextLevel(isSkip);
    } else {
      userData->InventoryData()->AddItem(record.Reward.RewardParameter, quantity);
    }
  } catch (...) {
    Book(*userData, reward);
    throw;
  }
  Book(*userData, reward);
  return true;
}

void RewardsProcessor::Book(userdata::UserData& userData, const std::shared_ptr<Reward>& reward) {
  // Entered in the history before the claim is registered, so a nested attempt to process the same
  // reward is refused by IsProcessed.
  _processedRewards.push_back(reward);
  reward->Seal();
  userData.RewardsData()->RegisterRewardAsClaimed(reward);
}

void RewardsProcessor::Clean(bool processAddedRewards) {
  // Pending rewards must be granted while _whole is still true, since Process refuses everything
  // afterwards.
  if (_whole && processAddedRewards) ProcessAddedRewards();
  _whole = false;
  _userData.reset();
  _rewardsToProcess.clear();
  _processedRewards.clear();
}

}  // namespace sumfire::progression
