#pragma once
// The reward identifiers and types the code knows, and reward creation from the rewards table.

#include <memory>
#include <string>

#include "framework/core/marked_constants.hpp"
#include "progression/reward.hpp"

namespace sumfire::progression {

class RewardGlobals {
 public:
  SUMFIRE_MARKED_CONSTANT(RewardIDAttribute, RewardGlobals, LEVEL_COMPLETE_PROGRESS_REWARD_ID,
                          "level_complete_progress");
  SUMFIRE_MARKED_CONSTANT(RewardIDAttribute, RewardGlobals, SKIP_LEVEL_PROGRESS_REWARD_ID,
                          "skip_level");
  SUMFIRE_MARKED_CONSTANT(RewardIDAttribute, RewardGlobals, LEVEL_COMPLETE_CURRENCY_REWARD_ID,
                          "currency_level_complete");
  SUMFIRE_MARKED_CONSTANT(RewardIDAttribute, RewardGlobals,
                          LEVEL_COMPLETE_MILESTONE_REACHED_CURRENCY_REWARD_ID,
                          "currency_level_complete_milestone_reached");
  SUMFIRE_MARKED_CONSTANT(RewardIDAttribute, RewardGlobals,
                          FIRST_LEVEL_COMPLETED_CURRENCY_REWARD_ID, "first_level_completed_reward");
  SUMFIRE_MARKED_CONSTANT(RewardIDAttribute, RewardGlobals, SKIN_A_REWARD_ID, "skin_a_reward");
  SUMFIRE_MARKED_CONSTANT(RewardIDAttribute, RewardGlobals, SKIN_B_REWARD_ID, "skin_b_reward");
  SUMFIRE_MARKED_CONSTANT(RewardIDAttribute, RewardGlobals, SKIN_C_REWARD_ID, "skin_c_reward");

  static constexpr const char* CURRENCY_REWARD_TYPE = "currency";
  static constexpr const char* LEVEL_PROGRESS_REWARD_TYPE = "level_progress";
  static constexpr const char* ITEM_REWARD_TYPE = "item";
  static constexpr const char* LEVEL_PROGRESS_REWARD_SKIP_PARAM = "skip";
  static constexpr const char* FLAG_DOUBLEABLE = "doubleable";

  // A new reward over its own copy of the record; an identifier not in the table gives a
  // reward over the empty record (type "none").
  static std::shared_ptr<Reward> CreateReward(const std::string& rewardDataID);
};

}  // namespace sumfire::progression
