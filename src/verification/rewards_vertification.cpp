/*
 * Verifies the pictures of rewards in two steps: refresh the reward asset cache, then look up each
 * identifier in it. The order matters, because GenericVerification stops at the first failure and
 * so never searches a table that did not load.
 */
#include <exception>
#include <set>

#include "data/assets/game_assets.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "progression/reward_globals.hpp"
#include "verification/vertifier.hpp"

namespace sumfire::verification {

bool RewardsVertification::Run() {
  return Run(MarkedConstants<RewardIDAttribute>::All());
}

bool RewardsVertification::Run(const Constants& rewardIDs) {
  // Capturing by reference is enough, as the steps run before this call returns.
  return Vertifier::GenericVerification(TEST_NAME,
                                        {{"RewardAssets", [] { return RewardAssets(); }},
                                         {"RewardIDs", [&] { return RewardIDs(rewardIDs); }}});
}

Vertifier::TestResult RewardsVertification::RewardAssets() {
  try {
    std::string message;
    const bool refreshed = DataAssets::RewardAssets::Instance()->RefreshCache(message);
    // The text is dropped on success because GenericVerification would append it to the success
    // line.
    return {refreshed, refreshed ? std::string() : message};
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
}

Vertifier::TestResult RewardsVertification::RewardIDs(const Constants& rewardIDs) {
  bool succeeded = true;
  std::string message;
  std::set<std::string> seen;
  for (const auto& constant : rewardIDs) {
    const std::string& id = constant.Value;
    // A repeated value ends the step at once, unlike a missing picture, after which the loop goes
    // on.
    if (!seen.insert(id).second) {
      return {false, engine::Format("Multiple fields found with RewardID {0}", id)};
    }
    // The try block sits inside the loop, so an exception fails this identifier only and the next
    // ones are still checked.
    try {
      if (DataAssets::RewardAssets::Instance()->HasAsset(id)) {
        engine::Log::Info(engine::Format("<color='green'>RewardID {0} validated</color>", id));
        continue;
      }
      message = "No Sprite found for RewardID '" + id + "' inside RewardAssets";
    } catch (const std::exception& e) {
      message = e.what();
    }
    succeeded = false;
  }
  return {succeeded, message};
}

}  // namespace sumfire::verification
