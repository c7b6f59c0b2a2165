/*
 * Fixes the texts under which game events are recorded and declares the static functions that turn
 * game state into such events. A caller hands a Send function one of the plain structs below, or a
 * reward, item or formula record. The Get functions take the same kinds of input and return
 * parameter groups, and Combine takes several groups and returns one list. The class declares no
 * data members besides its constants, so no instance is needed. The texts are data as much as
 * code, because SqliteAnalyticsStore writes the names and keys it receives into its rows.
 */
#pragma once
// Every analytics event of the game, with its exact name, keys and parameter groups.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/records/item_data.hpp"
#include "data/records/reward_data.hpp"
#include "formulas/formula.hpp"
#include "services/analytics/analytics.hpp"

namespace sumfire::services {

// What the level parameters are built from (a level's record in the player data).
struct LevelAnalyticsData {
  // Zero is the default of the three numbers, so one the caller forgets to fill looks like a real
  // zero and not like a missing value.
  std::int32_t Level = 0;
  std::int32_t PlayCount = 0;
  std::int32_t LossCount = 0;
  // Plain text, so the compiler does not catch a misspelled state. The default is the empty text,
  // which is none of the four.
  std::string LevelState;  // "NotReached", "Playing", "Beaten" or "Skipped"
};

// What the quest parameters are built from (a quest's progress in the player data).
struct QuestAnalyticsData {
  std::string QuestID;
  std::string QuestType;
  std::int32_t Goal = 0;      // the current goal
  // May exceed Goal: with a goal of 10 and 12 counted, this holds 12, so a ratio taken from the
  // two can be above 1.
  std::int32_t Progress = 0;  // raw, not clamped
  std::int32_t Index = 0;
  bool IsAchievement = false;
  // This flag and IsFinished are independent fields: neither follows from the other or from
  // Progress and Goal here, so whoever fills the struct must set both.
  bool IsCompleted = false;
  bool IsFinished = false;
};

// What the answer parameters are built from (the answer field and its counters).
struct AnswerAnalyticsData {
  float GivenAnswer = 0;
  std::vector<float> FakeAnswers;
  // Nothing here ties the streaks to the totals or to GivenAnswer, so the code that fills the
  // struct decides whether the counters already include this answer.
  std::int32_t ConsecutiveCorrect = 0;
  std::int32_t ConsecutiveIncorrect = 0;
  std::int32_t TotalCorrect = 0;
  std::int32_t TotalIncorrect = 0;
};

class AnalyticsGlobals {
 public:
  using Parameters = std::vector<AnalyticsParameter>;

  // Event names.
  static constexpr const char* LEVEL_PLAY_EVENT = "Level Play";
  // The store keeps the name as plain text in each row. If a text changes, rows already written
  // keep the old one, and a query for the new name misses them.
  static constexpr const char* LEVEL_COMPLETED_EVENT = "Level Completed";
  static constexpr const char* LEVEL_SKIPPED_EVENT = "Level Skipped";
  static constexpr const char* LEVEL_LOST_EVENT = "Level Lost";
  static constexpr const char* SEE_DOUBLE_REWARD_EVENT = "See Double Reward";
  static constexpr const char* USE_DOUBLE_REWARD_EVENT = "Use Double Reward";
  static constexpr const char* CLAIMED_REWARD_EVENT = "Claimed Reward";
  static constexpr const char* QUEST_STARTED_EVENT = "Quest Started";
  static constexpr const char* QUEST_PROGRESSED_EVENT = "Quest Progressed";
  static constexpr const char* QUEST_COMPLETED_EVENT = "Quest Completed";
  static constexpr const char* QUEST_CLAIMED_EVENT = "Quest Claimed";
  static constexpr const char* USED_ITEM_EVENT = "Used Item";
  static constexpr const char* BOUGHT_ITEM_EVENT = "Bought Item";
  static constexpr const char* STARTED_VERSUS_EVENT = "Started Versus";
  static constexpr const char* FINISHED_VERSUS_EVENT = "Finished Versus";
  static constexpr const char* OPENED_CHARACTER_CUSTOMIZATION_EVENT =
      "Opened Character Customization";
  static constexpr const char* OPEN_SETTINGS_EVENT = "Open Settings";
  static constexpr const char* TOGGLE_SOUND_SETTING_EVENT = "Toggle Sound Setting";
  static constexpr const char* TOGGLE_MUSIC_SETTING_EVENT = "Toggle Music Setting";
  static constexpr const char* REWARD_AD_WATCH_EVENT = "Reward Ad Watch";
  static constexpr const char* INTERSTITIAL_AD_WATCH_EVENT = "Interstitial Ad Watch";
  static constexpr const char* ANSWERED_EQUATION_EVENT = "Answered Equation";

  // Parameter keys.
  static constexpr const char* LEVEL_KEY = "Level";
  // Keys must differ within one event: ParametersToJson assigns the values by key into one object,
  // so a repeated key would keep only its last value. The subject at the front (Level, Quest,
  // Item) keeps the groups apart when they are combined.
  static constexpr const char* LEVEL_PLAY_COUNT_KEY = "Level Play Count";
  static constexpr const char* LEVEL_LOSS_COUNT_KEY = "Level Loss Count";
  static constexpr const char* LEVEL_STATE_KEY = "Level State";
  static constexpr const char* REWARD_ID_KEY = "RewardID";
  static constexpr const char* REWARD_QUANTITY_KEY = "Reward Quantity";
  // "QuestID", "RewardID" and "ItemID" have no space before ID while "Quest Type" has one, so code
  // that reads the rows must copy the keys exactly.
  static constexpr const char* QUEST_ID_KEY = "QuestID";
  static constexpr const char* QUEST_TYPE_KEY = "Quest Type";
  static constexpr const char* QUEST_GOAL_KEY = "Quest Goal";
  static constexpr const char* QUEST_PROGRESS_KEY = "Quest Progress";
  static constexpr const char* QUEST_INDEX_KEY = "Quest Index";
  static constexpr const char* QUEST_IS_ACHIEVEMENT_KEY = "Quest Is Achievement";
  static constexpr const char* QUEST_IS_COMPLETED_KEY = "Quest Is Completed";
  static constexpr const char* QUEST_IS_FINISHED_KEY = "Quest Is Finished";
  static constexpr const char* ITEM_ID_KEY = "ItemID";
  static constexpr const char* ITEM_TYPE_KEY = "Item Type";
  static constexpr const char* ITEM_PRICE_KEY = "Item Price";
  static constexpr const char* ITEM_IS_CONSUMEABLE_KEY = "Item Is Consumeable";
  static constexpr const char* ITEM_FEATURES_IDS_KEY = "Item FeaturesIDs";
  static constexpr const char* INPUT_ANSWER_GIVEN_KEY = "Input Answer Given";
  static constexpr const char* INPUT_IS_CORRECT_ANSWER_KEY = "Input Is Correct Answer";
  static constexpr const char* INPUT_FAKE_ANSWERS_KEY = "Input Fake Answers";
  static constexpr const char* CONSECUTIVE_CORRECT_KEY = "Consecutive Correct";
  static constexpr const char* CONSECUTIVE_INCORRECT_KEY = "Consecutive Incorrect";
  static constexpr const char* TOTAL_CORRECT_KEY = "Total Correct";
  static constexpr const char* TOTAL_INCORRECT_KEY = "Total Incorrect";
  static constexpr const char* FORMULA_ANSWER_KEY = "Formula Answer";
  static constexpr const char* FORMULA_STRING_KEY = "Formula String";
  static constexpr const char* EQUIPED_SKIN_ID_KEY = "Equiped SkinID";
  // Has no subject in front, unlike the level, quest and item keys, so a stored value needs its
  // event name beside it to be understood.
  static constexpr const char* VALUE_KEY = "Value";
  static constexpr const char* PROVIDER_KEY = "Provider";
  static constexpr const char* SPECIAL_AD_ID_KEY = "SpecialAdID";

  // Levels (player data).
  static void SendLevelPlayEvent(const LevelAnalyticsData& levelData);
  // The four level functions take the same struct, so the compiler cannot notice a call to the
  // wrong one.
  static void SendLevelCompletedEvent(const LevelAnalyticsData& levelData);
  static void SendLevelSkippedEvent(const LevelAnalyticsData& levelData);
  static void SendLevelLostEvent(const LevelAnalyticsData& levelData);
  // Rewards.
  static void SendSeeDoubleRewardEvent(const data::RewardData& rewardData);
  static void SendUseDoubleRewardEvent(const data::RewardData& rewardData);
  static void SendClaimedRewardEvent(const data::RewardData& rewardData);
  // Quests.
  static void SendQuestStartedEvent(const QuestAnalyticsData& questProgress);
  static void SendQuestProgressedEvent(const QuestAnalyticsData& questProgress);
  static void SendQuestCompletedEvent(const QuestAnalyticsData& questProgress);
  static void SendQuestClaimedEvent(const QuestAnalyticsData& questProgress);
  // Items.
  static void SendUsedItemEvent(const data::ItemData& itemData);
  static void SendBoughtItemEvent(const data::ItemData& itemData);
  // Scenes and settings.
  static void SendStartedVersusEvent();
  static void SendFinishedVersusEvent();
  static void SendOpenedCharacterCustomizationEvent(const std::string& equipedSkinID);
  static void SendOpenSettingsEvent();
  // The argument is a state and not a request to flip: true stands for on.
  static void SendToggleSoundSettingEvent(bool soundsOn);
  static void SendToggleMusicSettingEvent(bool musicOn);
  // Advertising.
  static void SendRewardAdWatchEvent(const std::string& providerName);
  // Both arguments are strings, so swapping them still compiles; the provider comes first.
  static void SendInterstitialAdWatchEvent(const std::string& providerName,
                                           const std::string& specialAdID);
  // Answers.
  static void SendAnsweredEquationEvent(const AnswerAnalyticsData& answer,
                                        const formulas::FormulaCalcResult& formula);

  // Each Get function returns its group by value, so a caller may extend the list without
  // affecting later calls.
  static Parameters GetLevelDataParams(const LevelAnalyticsData& levelData);
  static Parameters GetRewardDataParams(const data::RewardData& rewardData);
  static Parameters GetQuestProgressParams(const QuestAnalyticsData& questProgress);
  static Parameters GetItemDataParams(const data::ItemData& itemData);
  static Parameters GetFormulaCalcParams(const formulas::FormulaCalcResult& formula);
  // The answer struct holds the given number but neither the right answer nor whether the two
  // matched, so those need the formula argument.
  static Parameters GetAnswerParams(const AnswerAnalyticsData& answer,
                                    const formulas::FormulaCalcResult& formula);
  // The elements of an initializer_list are const, so the groups can be copied out of it but not
  // moved.
  static Parameters Combine(std::initializer_list<Parameters> parameterArrays);
  // The elements' texts joined with "," (no spaces); the empty text for an absent array.
  static AnalyticsParameter ArrayToParameter(const std::string& name,
                                             const std::vector<std::string>* array);
  // A bare nullptr fits both overloads equally well and does not compile; an absent array must be
  // passed as a typed pointer. An empty array joins to the same empty text as an absent one.
  static AnalyticsParameter ArrayToParameter(const std::string& name,
                                             const std::vector<float>* array);
};

}  // namespace sumfire::services
