/*
 * Lets each feature flag of a reward be used once: UseFlag refuses flags the record lacks or
 * HasUsedFlag already finds.
 */
#include "progression/reward.hpp"

#include <algorithm>

namespace sumfire::progression {

bool Reward::UseFlag(const std::string& flag) {
  if (!_rewardData.HasFeatureFlag(flag) || HasUsedFlag(flag)) return false;
  _usedFlags.push_back(flag);
  return true;
}

bool Reward::HasUsedFlag(const std::string& flag) const {
  return std::find(_usedFlags.begin(), _usedFlags.end(), flag) != _usedFlags.end();
}

}  // namespace sumfire::progression
