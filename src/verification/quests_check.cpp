/*
 * Cross-checks the quest table against the item and reward tables and against the identifiers
 * named in code. It first looks for the named quests, then walks all records and tests type, type
 * parameters, skin links, tags, goal, reward and texts. Along the way it collects the skins of
 * usable challenger quests, and after the loop it needs at least one of them. The share quest and
 * one challenger quest get rules of their own at the end. Findings go to the report without
 * stopping the walk, so one record can raise several.
 */
#include "verification/internal/check_support.hpp"

#include <string>

#include "data/database/text_utils.hpp"
#include "localization/localization_system.hpp"
#include "progression/quests/quest_globals.hpp"

namespace sumfire::verification {

using data::ParseDouble;
using data::ParseInt32;
using data::ParseInt64;

using progression::QuestGlobals;

void CheckQuests(ContentReport& report, const Tables& t) {
  const char* const namedQuests[] = {QuestGlobals::SKIN_A_CHALLENGER_QUEST_ID,
                                     QuestGlobals::SKIN_B_CHALLENGER_QUEST_ID,
                                     QuestGlobals::SKIN_C_CHALLENGER_QUEST_ID,
                                     QuestGlobals::SKIN_D_CHALLENGER_QUEST_ID,
                                     QuestGlobals::SKIN_G_CHALLENGER_QUEST_ID,
                                     QuestGlobals::ACHIEVEMENT_LEVEL_COMPLETION_ID,
                                     QuestGlobals::ACHIEVEMENT_KILL_ENEMIES_CAMPAIGN_ID,
                                     QuestGlobals::ACHIEVEMENT_SHARE_GAME_ID};
  // Copying each pointer into a std::string lets HasData and the message below use it directly.
  for (const std::string id : namedQuests) {
    if (!t.quests->HasData(id)) report.Error("Quest " + id + " is missing");
  }
  std::vector<std::string> challengerSkins;
  for (const auto& quest : t.quests->GetAllData()) {
    const std::string where = "Quest " + quest.DataID();
    if (!quest.HasTag("activate_at_start")) {
      report.Error(where +
                   " is never activated (no \"activate_at_start\" tag), so it can never move");
    }
    if (!kQuestTypes.count(quest.QuestType)) {
      report.Error(where + " has the unknown type \"" + quest.QuestType +
                   "\", so it can never move");
    }
    // The share quest is the one exception here; a \"default\" type on another quest is an error
    // even though the type itself is known.
    if (quest.QuestType == "default" && quest.DataID() != QuestGlobals::ACHIEVEMENT_SHARE_GAME_ID) {
      report.Error(where + " has the type \"default\", which only the share quest advances");
    }
    if (quest.QuestType == "reach_level_state") {
      auto state = quest.GetQuestTypeParameter("level_state");
      // The parameter is required, so its absence is an error too. It is lowered before the
      // lookup, which makes \"Beaten\" and \"beaten\" equal.
      if (!state || !kLevelStates.count(Lower(*state))) {
        report.Error(where + " needs type.level_state NotReached, Playing, Beaten or Skipped");
      }
    }
    if (quest.QuestType == "item_usage") {
      auto itemID = quest.GetQuestTypeParameter("item_id");
      auto itemType = quest.GetQuestTypeParameter("item_type");
      // Both filters are optional: an item_usage quest without item_id or item_type passes, and
      // only a value that is present has to be known.
      if (itemID && !t.items->HasData(*itemID))
        report.Error(where + " watches the unknown item " + *itemID);
      if (itemType && !kItemTypes.count(*itemType)) {
        report.Error(where + " watches the unknown item type " + *itemType);
      }
    }
    if (quest.QuestType == "process_reward") {
      auto rewardType = quest.GetQuestTypeParameter("reward_type");
      if (rewardType && !kRewardTypes.count(*rewardType)) {
        report.Error(where + " watches the unknown reward type " + *rewardType);
      }
      auto flags = quest.GetQuestTypeParameter("used_flags");
      if (flags) {
        // The raw text is wrapped in a temporary Property just to reuse its list parsing, so that
        // each flag is looked up separately.
        for (const auto& flag : Property("f", *flags).GetList({})) {
          if (!kRewardFlags.count(flag))
            report.Error(where + " waits for the unknown flag " + flag);
        }
      }
    }
    // Read before the type tests because two blocks use it: the challenger rules compare it with
    // skin_id, and the unlock rules apply to quests of every type.
    auto skinQuest = quest.GetKVTagValue("skin_quest");
    if (quest.QuestType == "challenger") {
      auto skin = quest.GetQuestTypeParameter("skin_id");
      if (skin) {
        ItemData item;
        // The lookup comes first, so ItemType is read only from a record that was found; an
        // unknown item and an item of another type give the same error.
        if (!t.items->GetFirstData(*skin, item) || item.ItemType != ItemData::TYPE_SKIN) {
          report.Error(where + " duels with " + *skin + ", which is no skin item");
        }
        if (skinQuest && *skinQuest != *skin) {
          report.Error(where + ": type.skin_id " + *skin + " differs from its skin_quest~" +
                       *skinQuest);
        }
        // Only quests that can really start count. With skin_id \"skin_b\", the quest also needs
        // skin_quest~skin_b and the activate_at_start tag to enter the list, which is later tested
        // only for being empty.
        if (skinQuest && *skinQuest == *skin && quest.HasTag("activate_at_start")) {
          challengerSkins.push_back(*skin);
        }
      }
    }
    if (skinQuest) {
      ItemData item;
      if (!t.items->GetFirstData(*skinQuest, item) || item.ItemType != ItemData::TYPE_SKIN) {
        report.Error(where + " unlocks " + *skinQuest + ", which is no skin item");
      }
      if (quest.IsAchievement() && quest.QuestAchievementData.IndexLimit() != 0) {
        report.Warning(
            where + " unlocks a skin but has several steps: the skin locks again after each claim");
      }
      RewardData reward;
      // A reward that cannot be found is passed over here, because the RewardID test further down
      // reports it. For skin_quest~skin_b, an \"item\" reward with the parameter \"skin_b\"
      // passes, while a \"currency\" reward raises the warning.
      if (t.rewards->GetFirstData(quest.RewardID, reward) &&
          (reward.Reward.RewardType != "item" || reward.Reward.RewardParameter != *skinQuest)) {
        report.Warning(where + " unlocks " + *skinQuest +
                       " but its reward does not grant that item");
      }
    }
    for (const auto& tag : quest.QuestTags) {
      if (tag.starts_with("show_recorded_after~")) {
        // The prefix is cut off before parsing, so \"show_recorded_after~50\" leaves \"50\". The
        // size of the number is not tested.
        if (!ParseInt32(tag.substr(std::string("show_recorded_after~").size()))) {
          report.Error(where + " has the tag " + tag + " whose percent is not a whole number");
        }
      }
    }
    if (quest.GoalProgress() < 1) report.Error(where + " has a goal below 1");
    // No reward at all may be intended and is only a warning; a name that leads to no record is an
    // error.
    if (quest.RewardID.empty()) {
      report.Warning(where + " grants no reward");
    } else if (!t.rewards->HasData(quest.RewardID)) {
      report.Error(where + " grants the unknown reward " + quest.RewardID);
    }
    CheckKey(report, where + " name_key", quest.NameKey);
    CheckSetString(report, where + " description_set", quest.DescriptionSetString,
                   quest.GetProperties());
  }
  if (challengerSkins.empty()) {
    report.Error(
        "No active challenger quest with type.skin_id and a matching skin_quest~ tag: level 4 "
        "needs one");
  }
  QuestData share;
  // If the share quest itself is absent, the block is skipped, as the loop over the named quests
  // has already reported it.
  if (t.quests->GetFirstData(QuestGlobals::ACHIEVEMENT_SHARE_GAME_ID, share)) {
    RewardData reward;
    if (!t.rewards->GetFirstData(share.RewardID, reward) ||
        reward.Reward.RewardType != "currency") {
      report.Warning(std::string("Quest ") + QuestGlobals::ACHIEVEMENT_SHARE_GAME_ID +
                     " should grant a currency reward");
    }
  }
  QuestData multi;
  if (t.quests->GetFirstData(QuestGlobals::SKIN_G_CHALLENGER_QUEST_ID, multi)) {
    // This quest must leave skin_id out, so it can never add to challengerSkins and does not
    // satisfy the level 4 rule above.
    if (multi.QuestType != "challenger" || multi.GetQuestTypeParameter("skin_id")) {
      report.Warning(
          std::string("Quest ") + QuestGlobals::SKIN_G_CHALLENGER_QUEST_ID +
          " should be a challenger quest without type.skin_id (it counts all duels won)");
    }
  }
}

}  // namespace sumfire::verification
