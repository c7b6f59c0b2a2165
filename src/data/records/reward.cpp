/*
 * Builds rewards from the rewards table and records which feature flags were spent on them, each
 * at most once and only before sealing.
 */
#include "data/records/reward.hpp"

#include <algorithm>

#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::data {

std::shared_ptr<Reward> Reward::FromTable(const std::string& rewardDataID) {
  auto settings = SessionSettings::Request<RewardSettings>();
  return std::make_shared<Reward>(settings->RewardsDatabase().GetFirstData(rewardDataID));
}

bool Reward::UseFlag(const std::string& flag) {
  if (_sealed || !_rewardData.HasFeatureFlag(flag) || HasUsedFlag(flag)) return false;
  // SetRewardData leaves this list alone, so a flag stays used even after the record is replaced.
  _usedFlags.push_back(flag);
  return true;
}

bool Reward::HasUsedFlag(const std::string& flag) const {
  return std::find(_usedFlags.begin(), _usedFlags.end(), flag) != _usedFlags.end();
}

}  // namespace sumfire::data
