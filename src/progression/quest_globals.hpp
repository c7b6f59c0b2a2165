#pragma once
// The quest identifiers the game relies on: the challenger quests of the campaign, the
// achievements, and the share quest the main menu advances.

namespace sumfire::progression {

// Marks a constant that holds a quest identifier (the asset verification collects them).
#define SUMFIRE_QUEST_ID /* QuestIDAttribute */

class QuestGlobals {
 public:
  SUMFIRE_QUEST_ID static constexpr const char* SKIN_A_CHALLENGER_QUEST_ID =
      "skin_a_challenger_quest";
  SUMFIRE_QUEST_ID static constexpr const char* SKIN_B_CHALLENGER_QUEST_ID =
      "skin_b_challenger_quest";
  SUMFIRE_QUEST_ID static constexpr const char* SKIN_C_CHALLENGER_QUEST_ID =
      "skin_c_challenger_quest";
  SUMFIRE_QUEST_ID static constexpr const char* SKIN_D_CHALLENGER_QUEST_ID =
      "skin_d_challenger_quest";
  // Counts every duel won (a challenger quest without a skin).
  SUMFIRE_QUEST_ID static constexpr const char* MULTI_CHALLENGERS_QUEST_ID =
      "achievement_reward_multi_challengers_skin_g";
  SUMFIRE_QUEST_ID static constexpr const char* LEVEL_COMPLETION_QUEST_ID =
      "achievement_level_completion";
  SUMFIRE_QUEST_ID static constexpr const char* KILL_ENEMIES_QUEST_ID =
      "achievement_kill_enemies_campaign";
  // Advanced by the main menu's share button (the only "default" quest).
  SUMFIRE_QUEST_ID static constexpr const char* SHARE_GAME_QUEST_ID = "achievement_share_game";

  // Every identifier above, for the content check and the asset verification.
  static constexpr const char* ALL_QUEST_IDS[] = {
      SKIN_A_CHALLENGER_QUEST_ID, SKIN_B_CHALLENGER_QUEST_ID, SKIN_C_CHALLENGER_QUEST_ID,
      SKIN_D_CHALLENGER_QUEST_ID, MULTI_CHALLENGERS_QUEST_ID, LEVEL_COMPLETION_QUEST_ID,
      KILL_ENEMIES_QUEST_ID,      SHARE_GAME_QUEST_ID};
};

}  // namespace sumfire::progression
