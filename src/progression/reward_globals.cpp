#include "progression/reward_globals.hpp"

#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::progression {

std::shared_ptr<Reward> RewardGlobals::CreateReward(const std::string& rewardDataID) {
  auto settings = SessionSettings::Request<data::RewardSettings>();
  return std::make_shared<Reward>(settings->RewardsDatabase().GetFirstData(rewardDataID));
}

}  // namespace sumfire::progression
