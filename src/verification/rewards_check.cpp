/*
 * Checks the reward table in two passes. The first compares the rewards that code refers to by
 * name with a table of required type, parameter and doubling; the second applies general rules to
 * every record, such as a known type, an existing item, a readable quantity and known flags.
 * Between them, the level progress reward gets two extra rules that the table cannot express.
 */
#include "verification/internal/check_support.hpp"

#include <iterator>

#include "progression/item_globals.hpp"
#include "progression/reward_globals.hpp"

namespace sumfire::verification {

void CheckRewards(ContentReport& report, const Tables& t) {
  struct Required {
    const char* id;
    const char* type;
    const char* param;  // exact parameter, or nullptr
    bool doubleable;    // should be doubleable
  };
  using progression::ItemGlobals;
  using progression::RewardGlobals;
  // A nullptr parameter means that the value is not compared, and false in the last column means
  // that doubling is not tested, not that it is forbidden.
  const Required required[] = {
      {RewardGlobals::LEVEL_COMPLETE_PROGRESS_REWARD_ID, "level_progress", nullptr, false},
      {RewardGlobals::SKIP_LEVEL_PROGRESS_REWARD_ID, "level_progress", "skip", false},
      {RewardGlobals::LEVEL_COMPLETE_CURRENCY_REWARD_ID, "currency", nullptr, true},
      {RewardGlobals::LEVEL_COMPLETE_MILESTONE_REACHED_CURRENCY_REWARD_ID, "currency", nullptr,
       true},
      {RewardGlobals::FIRST_LEVEL_COMPLETED_CURRENCY_REWARD_ID, "currency", nullptr, false},
      {RewardGlobals::SKIN_A_REWARD_ID, "item", ItemGlobals::ID_SKIN_A, false},
      {RewardGlobals::SKIN_B_REWARD_ID, "item", ItemGlobals::ID_SKIN_B, false},
      {RewardGlobals::SKIN_C_REWARD_ID, "item", ItemGlobals::ID_SKIN_C, false},
  };
  // Only the sizes are compared: with the eight rows above, a ninth marked constant raises this
  // error until it has a row.
  if (MarkedConstants<RewardIDAttribute>::All().size() != std::size(required))
    report.Error("Every reward identifier the code names needs its rule in the rewards check");
  for (const auto& r : required) {
    RewardData reward;
    if (!t.rewards->GetFirstData(r.id, reward)) {
      report.Error(std::string("Reward ") + r.id + " is missing");
      // Skips the remaining rules, which would otherwise test a record that was never filled.
      continue;
    }
    if (reward.Reward.RewardType != r.type) {
      report.Error(std::string("Reward ") + r.id + " must be of type " + r.type);
    }
    // The null test has to come first, since comparing a string with a null pointer is undefined.
    if (r.param && reward.Reward.RewardParameter != r.param) {
      report.Error(std::string("Reward ") + r.id + " must have the parameter " + r.param);
    }
    if (r.doubleable && !reward.HasFeatureFlag("doubleable")) {
      report.Warning(std::string("Reward ") + r.id + " should be doubleable");
    }
  }
  RewardData winProgress;
  if (t.rewards->GetFirstData(RewardGlobals::LEVEL_COMPLETE_PROGRESS_REWARD_ID, winProgress)) {
    // The row for this reward has no exact parameter, so the one forbidden value is tested here.
    if (winProgress.Reward.RewardParameter == "skip") {
      report.Error("Reward level_complete_progress must not skip");
    }
    if (winProgress.Quantity() != 1)
      report.Error("Reward level_complete_progress must have quantity 1");
  }
  for (const auto& reward : t.rewards->GetAllData()) {
    const std::string where = "Reward " + reward.DataID();
    const std::string& type = reward.Reward.RewardType;
    if (!kRewardTypes.count(type)) {
      report.Error(where + ": Reward of type " + type + " has no process procedure!");
    }
    if (type == "item") {
      ItemData item;
      if (!t.items->GetFirstData(reward.Reward.RewardParameter, item)) {
        report.Error(where + " grants the unknown item \"" + reward.Reward.RewardParameter + "\"");
      }
    }
    Property quantity = reward.GetProperties()->GetProp(RewardData::KEY_QUANTITY);
    uint64_t parsed = 0;
    // An absent quantity is accepted. One that is present must parse as an unsigned number, and
    // the raw text goes into the message.
    if (quantity.Value && !quantity.TryGetULong(parsed)) {
      report.Error(where + " has a quantity that is not a whole number: " + *quantity.Value);
    }
    // Zero is an error for currency only; other types may have it.
    if (type == "currency" && reward.Quantity() == 0) report.Error(where + " grants no currency");
    for (const auto& flag : reward.FeatureFlags()) {
      if (!kRewardFlags.count(flag))
        report.Warning(where + " has the unknown flag \"" + flag + "\"");
    }
    CheckSetString(report, where + " name_set", reward.RewardNameSetString, reward.GetProperties());
    CheckSetString(report, where + " description_set", reward.DescriptionSetString,
                   reward.GetProperties());
  }
}

}  // namespace sumfire::verification
