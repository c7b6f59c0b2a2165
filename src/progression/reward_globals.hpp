#pragma once
// The reward identifiers and types the code knows, and reward creation from the rewards table.

#include <memory>
#include <string>

#include "progression/reward.hpp"

namespace sumfire::progression {

// Marks a constant that holds a reward identifier (the asset verification collects them).
#define SUMFIRE_REWARD_ID /* RewardIDAttribute */

class RewardGlobals {
 public:
  SUMFIRE_REWARD_ID static constexpr const char* LEVEL_COMPLETE_PROGRESS_REWARD_ID =
      "level_complete_progress";
  SUMFIRE_REWARD_ID static constexpr const char* SKIP_LEVEL_PROGRESS_REWARD_ID = "skip_level";
  SUMFIRE_REWARD_ID static constexpr const char* LEVEL_COMPLETE_CURRENCY_REWARD_ID =
      "currency_level_complete";
  SUMFIRE_REWARD_ID static constexpr const char*
      LEVEL_COMPLETE_MILESTONE_REACHED_CURRENCY_REWARD_ID =
          "currency_level_complete_milestone_reached";
  SUMFIRE_REWARD_ID static constexpr const char* FIRST_LEVEL_COMPLETED_CURRENCY_REWARD_ID =
      "first_level_completed_reward";
  SUMFIRE_REWARD_ID static constexpr const char* SKIN_A_REWARD_ID = "skin_a_reward";
  SUMFIRE_REWARD_ID static constexpr const char* SKIN_B_REWARD_ID = "skin_b_reward";
  SUMFIRE_REWARD_ID static constexpr const char* SKIN_C_REWARD_ID = "skin_c_reward";

  // Every constant above, for the asset verification.
  static constexpr const char* ALL_REWARD_IDS[] = {
      LEVEL_COMPLETE_PROGRESS_REWARD_ID,
      SKIP_LEVEL_PROGRESS_REWARD_ID,
      LEVEL_COMPLETE_CURRENCY_REWARD_ID,
      LEVEL_COMPLETE_MILESTONE_REACHED_CURRENCY_REWARD_ID,
      FIRST_LEVEL_COMPLETED_CURRENCY_REWARD_ID,
      SKIN_A_REWARD_ID,
      SKIN_B_REWARD_ID,
      SKIN_C_REWARD_ID};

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
