#pragma once
// Books rewards into the player's data: currency into the wallet, level progress into the
// campaign, items into the inventory; every processed reward goes into the reward history.

#include <cstdint>
#include <memory>
#include <vector>

#include "progression/reward.hpp"
#include "userdata/rewards_processing.hpp"

namespace sumfire::progression {

class RewardsProcessor : public userdata::IRewardsProcessor {
 public:
  // A level-progress reward moves the campaign at most this many levels (a larger quantity in
  // content would stall the game level by level).
  static constexpr std::uint64_t MAX_LEVEL_PROGRESS_UNITS = 1000;

  explicit RewardsProcessor(std::weak_ptr<userdata::UserData> userData);
  // What a UserData is made with, so that it gets this processor after every load.
  static userdata::RewardsProcessorFactory Factory();

  // Appends unless already pending.
  void AddRewardToProcess(const std::shared_ptr<Reward>& reward) override;
  std::vector<std::shared_ptr<Reward>> GetRewardsToProcess() const override {
    return _rewardsToProcess;
  }
  // Takes the reward off the pending list and processes it at once. Nothing after Clean.
  void PushToProcess(const std::shared_ptr<Reward>& reward) override;
  // Processes the pending rewards in order, taking each off the list once it is booked. When a
  // handler of a section throws, the exception goes to the caller and the rewards not yet
  // booked stay pending.
  void ProcessAddedRewards() override;
  // False when already processed, after Clean, or when the reward's type has no processing
  // (logged; the reward is dropped and nothing of it is granted). Never throws for content.
  bool Process(const std::shared_ptr<Reward>& reward) override;
  void Clean(bool processAddedRewards) override;
  bool IsClean() const override { return !_whole; }

 private:
  bool IsProcessed(const std::shared_ptr<Reward>& reward) const;
  void Book(userdata::UserData& userData, const std::shared_ptr<Reward>& reward);

  std::weak_ptr<userdata::UserData> _userData;
  std::vector<std::shared_ptr<Reward>> _rewardsToProcess;
  std::vector<std::shared_ptr<Reward>> _processedRewards;
  bool _whole = true;
};

}  // namespace sumfire::progression
