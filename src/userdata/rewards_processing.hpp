#pragma once
// What the player's data asks of the rewards processing, which books rewards into it and is
// built on top of it (progression). The owner that makes a UserData hands it the factory.

#include <functional>
#include <memory>
#include <vector>

#include "data/records/reward.hpp"

namespace sumfire::userdata {

class UserData;

class IRewardsProcessor {
 public:
  using RewardPtr = std::shared_ptr<data::Reward>;
  virtual ~IRewardsProcessor() = default;

  // Appends unless already pending.
  virtual void AddRewardToProcess(const RewardPtr& reward) = 0;
  virtual std::vector<RewardPtr> GetRewardsToProcess() const = 0;
  // Takes the reward off the pending list and processes it at once. Nothing after Clean.
  virtual void PushToProcess(const RewardPtr& reward) = 0;
  // Processes the pending rewards in order (see the implementation for failures).
  virtual void ProcessAddedRewards() = 0;
  virtual bool Process(const RewardPtr& reward) = 0;
  virtual void Clean(bool processAddedRewards) = 0;
  virtual bool IsClean() const = 0;
};

// Makes the processor of a player's data (called again after every load).
using RewardsProcessorFactory =
    std::function<std::shared_ptr<IRewardsProcessor>(std::weak_ptr<UserData>)>;

}  // namespace sumfire::userdata
