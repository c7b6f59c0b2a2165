#pragma once
// One grant to the player, over its own copy of a rewards table record (so doubling its
// quantity changes this reward alone), with the feature flags used on it. A value type below
// the player's data and the processing that books it.

#include <memory>
#include <string>
#include <vector>

#include "data/records/reward_data.hpp"

namespace sumfire::data {

class Reward {
 public:
  explicit Reward(data::RewardData rewardData) : _rewardData(std::move(rewardData)) {}

  data::RewardData& RewardData() { return _rewardData; }
  const data::RewardData& RewardData() const { return _rewardData; }
  void SetRewardData(data::RewardData rewardData) { _rewardData = std::move(rewardData); }

  // False when the record does not list the flag, it was used already, or the reward was
  // processed (sealed).
  bool UseFlag(const std::string& flag);
  bool HasUsedFlag(const std::string& flag) const;
  std::vector<std::string> GetRewardFlagsUsed() const { return _usedFlags; }
  // Refused (false) once the reward was processed: what was granted and booked stays as it was.
  bool OverrideQuantity(std::uint64_t quantity) {
    if (_sealed) return false;
    _rewardData.SetQuantity(quantity);
    return true;
  }
  // Set by the rewards processor when it books the reward.
  void Seal() { _sealed = true; }
  bool IsSealed() const { return _sealed; }

  // A reward over the first record of that identifier in the rewards table.
  static std::shared_ptr<Reward> FromTable(const std::string& rewardDataID);

 private:
  data::RewardData _rewardData;
  std::vector<std::string> _usedFlags;
  bool _sealed = false;
};

}  // namespace sumfire::data
