/*
 * Creates rewards by passing the identifier straight on to Reward::FromTable.
 */
#include "progression/reward_globals.hpp"

namespace sumfire::progression {

std::shared_ptr<Reward> RewardGlobals::CreateReward(const std::string& rewardDataID) {
  return Reward::FromTable(rewardDataID);
}

}  // namespace sumfire::progression
