#pragma once
// The quest vocabulary: quest types and their parameters, tags, the quest identifiers the code
// names, the reward linked to a quest, and the choice of the quests shown at a level's end.

#include <string>
#include <vector>

#include "data/records/quest_data.hpp"
#include "data/records/reward_data.hpp"
#include "progression/quests/quests_progress_recorder.hpp"

namespace sumfire::userdata {
class UserQuestsData;
}

namespace sumfire::progression {

class QuestGlobals {
 public:
  // Types and their parameters (leaves of the record's "type" node).
  static constexpr const char* KILL_ENEMIES_QUEST_TYPE = "kill_enemies";
  static constexpr const char* PROGRESS_LEVEL_QUEST_TYPE = "progress_level";
  static constexpr const char* REACH_LEVEL_STATE_QUEST_TYPE = "reach_level_state";
  static constexpr const char* REACH_LEVEL_STATE_QUEST_TYPE_PARAM_LEVEL_STATE = "level_state";
  static constexpr const char* ITEM_USAGE_QUEST_TYPE = "item_usage";
  static constexpr const char* ITEM_USAGE_QUEST_TYPE_PARAM_ITEM_ID = "item_id";
  static constexpr const char* ITEM_USAGE_QUEST_TYPE_PARAM_ITEM_TYPE = "item_type";
  static constexpr const char* PROCESS_REWARD_QUEST_TYPE = "process_reward";
  static constexpr const char* PROCESS_REWARD_QUEST_TYPE_PARAM_REWARD_TYPE = "reward_type";
  static constexpr const char* PROCESS_REWARD_QUEST_TYPE_PARAM_USED_FLAGS = "used_flags";
  static constexpr const char* CHALLENGER_QUEST_TYPE = "challenger";
  static constexpr const char* CHALLENGER_QUEST_TYPE_PARAM_SKIN_ID = "skin_id";

  // Tags.
  static constexpr const char* ACTIVATE_AT_START_TAG = "activate_at_start";
  static constexpr const char* ALWAYS_SHOW_RECORDED_TAG = "always_show_recorded";
  static constexpr const char* SHOW_RECORDED_AFTER_KVTAG = "show_recorded_after";
  static constexpr const char* SKIN_QUEST_KVTAG = "skin_quest";

  // Quests the code names.
  static constexpr const char* SKIN_A_CHALLENGER_QUEST_ID = "skin_a_challenger_quest";
  static constexpr const char* SKIN_B_CHALLENGER_QUEST_ID = "skin_b_challenger_quest";
  static constexpr const char* SKIN_C_CHALLENGER_QUEST_ID = "skin_c_challenger_quest";
  static constexpr const char* SKIN_D_CHALLENGER_QUEST_ID = "skin_d_challenger_quest";
  static constexpr const char* SKIN_G_CHALLENGER_QUEST_ID =
      "achievement_reward_multi_challengers_skin_g";
  static constexpr const char* ACHIEVEMENT_LEVEL_COMPLETION_ID = "achievement_level_completion";
  static constexpr const char* ACHIEVEMENT_KILL_ENEMIES_CAMPAIGN_ID =
      "achievement_kill_enemies_campaign";
  static constexpr const char* ACHIEVEMENT_SHARE_GAME_ID = "achievement_share_game";

  // The end-of-level quest popups never exceed this many.
  static constexpr int MAX_QUEST_POPUPS = 3;

  // The rewards table's record named by the quest's "reward_id" (an own copy); the empty record
  // when there is none.
  static data::RewardData GetLinkedReward(const std::string& questID);
  static data::RewardData GetLinkedReward(const data::QuestData& questData);

  // The recorded quests whose popups are shown at a level's end, in the order they are
  // shown: tagged "always_show_recorded", or past their "show_recorded_after" percentage of the
  // current step; tagged ones first, then complete ones, then by step fraction; at most
  // maxQuests.
  static std::vector<QuestsProgressRecorder::QuestProgressRecord> SelectQuestPopupRecords(
      const QuestsProgressRecorder& recorder, userdata::UserQuestsData& questsData, int maxQuests);
};

}  // namespace sumfire::progression
