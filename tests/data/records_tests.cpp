/*
 * Parses small tables into quest, reward, item and rank records and checks the defaults, limits
 * and derived values they give. Most tests take one record by id through the Record helper; those
 * about copies or live values keep the database to compare a fresh record with a changed one. Rank
 * tests also read the error log, as a bad level is reported there while the good levels stay
 * usable. The item and settings tests work on temporary content files, which must be written
 * before the table is read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "data/settings/data_settings.hpp"
#include "engine/core/log.hpp"
#include "test_content.hpp"

namespace sumfire::data {
namespace {

template <typename T>
T Record(const std::string& text, const std::string& id) {
  // The database is a temporary that goes away after this statement, so the returned record has to
  // work from its own tree.
  return StaticDatabaseParser::ParseDatabase<T>(text)->GetFirstData(id);
}

TEST(QuestData, DefaultsTagsAndTypeParameters) {
  auto q = Record<QuestData>(
      "q -> tags = activate_at_start, skin_quest~skin_a, bad~a~b, show_recorded_after~50\n"
      "q -> type.skin_id = skin_a\n"
      "q -> type.empty = \n",
      "q");
  // Only children of "type" are given, not a value for it, so the quest type stays at its default
  // while the parameters can still be read.
  EXPECT_EQ(q.QuestType, "default");
  EXPECT_EQ(q.GoalProgress(), 1);
  EXPECT_EQ(q.BaseGoalProgress, 1);
  EXPECT_FALSE(q.IsAchievement());
  EXPECT_TRUE(q.HasTag("activate_at_start"));
  // Tags match as a whole; the start of a longer tag isn't enough.
  EXPECT_FALSE(q.HasTag("activate"));
  EXPECT_EQ(q.GetKVTagValue("skin_quest"), "skin_a");
  EXPECT_EQ(q.GetKVTagValue("show_recorded_after"), "50");
  // "bad~a~b" splits into three parts, and a key-value tag needs exactly two.
  EXPECT_EQ(q.GetKVTagValue("bad"), std::nullopt);
  EXPECT_EQ(q.GetQuestTypeParameter("skin_id"), "skin_a");
  // An empty parameter reads the same as a missing one, so callers have a single case to handle.
  EXPECT_EQ(q.GetQuestTypeParameter("empty"), std::nullopt);
  EXPECT_EQ(q.GetQuestTypeParameter("missing"), std::nullopt);
  // The quest isn't an achievement, so the index has no effect on the goal.
  EXPECT_EQ(q.GetProgressGoalAtIndex(4), 1);
}

TEST(QuestData, AchievementGoalsStepUpToTheIndexLimit) {
  auto a = Record<QuestData>(
      "a -> goal = 10\n"
      "a -> achievement.increment_per_index = 5\n"
      "a -> achievement.index_limit = 2\n",
      "a");
  ASSERT_TRUE(a.IsAchievement());
  // Goals for indexes -1 to 4. The index is held between 0 and the limit 2, then the goal is 10 +
  // 5 * index: index 1 gives 15, and 2, 3 and 4 all give 20.
  const int expected[] = {10, 10, 15, 20, 20, 20};
  for (int i = -1; i <= 4; ++i) EXPECT_EQ(a.GetProgressGoalAtIndex(i), expected[i + 1]) << i;
  // Only the current step: 12 of the 10..15 step is 40%.
  EXPECT_FLOAT_EQ(a.GetProgressPercentageAtIndex(12, 1, true), 0.4f);
  // Without the step option progress is measured from zero: 12 of 15 is 80%.
  EXPECT_FLOAT_EQ(a.GetProgressPercentageAtIndex(12, 1, false), 0.8f);
  // Past the last step the step has no width: reached counts as complete instead of NaN.
  EXPECT_FLOAT_EQ(a.GetProgressPercentageAtIndex(20, 3, true), 1.0f);
  // A step without width knows only two results, so one short of the goal counts as nothing.
  EXPECT_FLOAT_EQ(a.GetProgressPercentageAtIndex(19, 3, true), 0.0f);

  auto unlimited =
      Record<QuestData>("u -> goal = 3\nu -> achievement.increment_per_index = 2\n", "u");
  // No limit is given, so the steps go on: 3 + 2 * 100 = 203.
  EXPECT_EQ(unlimited.GetProgressGoalAtIndex(100), 203);
  auto once = Record<QuestData>("o -> achievement.index_limit = 0\n", "o");
  // Any achievement setting, even a limit of 0, makes the quest an achievement; that limit then
  // holds it at the first goal.
  EXPECT_TRUE(once.IsAchievement());
  EXPECT_EQ(once.GetProgressGoalAtIndex(5), 1);
}

TEST(QuestData, FarAchievementStepsStopAtTheLargestGoal) {
  constexpr int kLargest = std::numeric_limits<std::int32_t>::max();
  constexpr int kSmallest = std::numeric_limits<std::int32_t>::min();
  auto big = Record<QuestData>(
      "b -> goal = 2000000000\nb -> achievement.increment_per_index = 1000\n", "b");
  // 2000000000 + 147483 * 1000 = 2147483000 is the last step that fits in 32 bits. One step more
  // would pass 2147483647, so the goal stops there instead of wrapping to a negative number.
  EXPECT_EQ(big.GetProgressGoalAtIndex(147483), 2147483000);
  EXPECT_EQ(big.GetProgressGoalAtIndex(147484), kLargest);
  EXPECT_EQ(big.GetProgressGoalAtIndex(kLargest), kLargest);
  // The added amount must be limited too, as 1000 times the largest index already overflows before
  // the goal is added.
  EXPECT_EQ(big.QuestAchievementData.GetGoalProgressIncrementation(kLargest), kLargest);
  auto falling =
      Record<QuestData>("f -> goal = -5\nf -> achievement.increment_per_index = -7\n", "f");
  // Negative steps go down, -5 - 2 * 7 = -19, and stop at the smallest value in the same way.
  EXPECT_EQ(falling.GetProgressGoalAtIndex(2), -19);
  EXPECT_EQ(falling.GetProgressGoalAtIndex(kLargest), kSmallest);
}

TEST(QuestData, GoalIsLiveOnTheRecordsOwnTree) {
  auto db = StaticDatabaseParser::ParseDatabase<QuestData>("q -> goal = 4\n");
  auto q = db->GetFirstData("q");
  // Setting the goal writes into the record's tree, where references such as *goal read it.
  // BaseGoalProgress keeps the parsed 4, and the table is untouched, so the next record by id
  // starts from 4 again.
  q.SetGoalProgress(9);
  EXPECT_EQ(q.GoalProgress(), 9);
  EXPECT_EQ(q.BaseGoalProgress, 4);
  EXPECT_EQ(q.GetProperties()->GetProp("goal").Value, "9");
  EXPECT_EQ(db->GetFirstData("q").GoalProgress(), 4);
}

TEST(RewardData, DefaultsQuantityAndClone) {
  auto db = StaticDatabaseParser::ParseDatabase<RewardData>(
      "plain -> name_set = x\n"
      "coins -> reward.type = currency\n"
      "coins -> quantity = 20\n"
      "coins -> feature_flags = doubleable, other\n");
  auto plain = db->GetFirstData("plain");
  EXPECT_EQ(plain.Reward.RewardType, "none");
  EXPECT_EQ(plain.Reward.RewardParameter, "");
  // A missing quantity means one, so a reward without that line still gives something.
  EXPECT_EQ(plain.Quantity(), 1u);
  EXPECT_TRUE(plain.FeatureFlags().empty());

  auto coins = db->GetFirstData("coins");
  EXPECT_TRUE(coins.HasFeatureFlag("doubleable"));
  EXPECT_FALSE(coins.HasFeatureFlag("double"));
  // The clone needs its own tree, because the quantity is stored there; with a shared one,
  // doubling would also turn the original 20 into 40.
  auto doubled = coins.Clone();
  doubled.SetQuantity(doubled.Quantity() * 2);
  EXPECT_EQ(doubled.Quantity(), 40u);
  EXPECT_EQ(coins.Quantity(), 20u);
  EXPECT_EQ(doubled.Reward.RewardType, "currency");
}

TEST(ItemData, DefaultsAndFeatureLookupThroughTheFeaturesTable) {
  test::TempContent content;
  // Feature ids on an item are resolved through this file, so it has to be in place before the
  // first feature lookup.
  content.Write("Data/itemFeaturesDatabase.txt",
                "f -> type = extra_bullets_gain\nf -> params.amount = 2\n");
  auto item =
      Record<ItemData>("i -> price = 30\ni -> consumeable = true\ni -> feature_ids = f, g\n", "i");
  EXPECT_EQ(item.ItemNameSetString, "-");
  EXPECT_EQ(item.ItemType, "none");
  EXPECT_TRUE(item.Consumeable);
  EXPECT_EQ(item.Price, 30u);
  EXPECT_EQ(item.FeatureIDs, (std::vector<std::string>{"f", "g"}));
  ItemFeatureData feature;
  ASSERT_TRUE(item.TryGetFeature("f", feature));
  EXPECT_EQ(feature.FeatureType, "extra_bullets_gain");
  EXPECT_EQ(feature.Parameters->GetProp("amount").GetUInt(1), 2u);
  EXPECT_EQ(feature.Parameters->GetProp("modulo").GetUInt(1), 1u);
  // The item lists "g" but the features table has no such record. The lookup fails and also resets
  // the output, so nothing of "f" is left in it.
  EXPECT_FALSE(item.TryGetFeature("g", feature));
  EXPECT_EQ(feature.FeatureType, "");
}

// The record id is fixed here, so lines passed in must start with "campaignSettings".
StatSettingsData::RanksSettings Ranks(const std::string& lines) {
  return Record<StatSettingsData>(lines, "campaignSettings").Ranks;
}

TEST(StatSettingsData, RankLevelsReadInOrderUntilTheFirstError) {
  engine::ScopedLogCapture log(true);
  auto gap = Ranks(
      "campaignSettings -> ranks.levels.1.xp = 0\n"
      "campaignSettings -> ranks.levels.2.xp = 100\n"
      "campaignSettings -> ranks.levels.4.xp = 300\n");
  // Reading stops at the gap: levels 1 and 2 stay, and level 4 is dropped instead of being moved
  // down to 3.
  ASSERT_EQ(gap.Levels.size(), 2u);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                            "Level 4 is noted as level after 2, expected 3 (2 + 1)"));

  // Clearing the log keeps messages of the previous case from satisfying the next check.
  log.Sink().Clear();
  auto noXp = Ranks(
      "campaignSettings -> ranks.levels.1.xp = 0\n"
      "campaignSettings -> ranks.levels.2.enemy_count = 20\n");
  EXPECT_EQ(noXp.Levels.size(), 1u);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "No `xp` value given to level 2"));

  log.Sink().Clear();
  auto badXp = Ranks(
      "campaignSettings -> ranks.levels.1.xp = 0\n"
      "campaignSettings -> ranks.levels.2.xp = lots\n");
  EXPECT_EQ(badXp.Levels.size(), 1u);
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Error, "Level 2's xp (lots) not parseable to a float!"));
}

TEST(StatSettingsData, RanksNeedNotStartAtOneAndLookupsClamp) {
  auto r = Ranks(
      "campaignSettings -> ranks.levels.3.xp = 50\n"
      "campaignSettings -> ranks.levels.4.xp = 150\n"
      "campaignSettings -> ranks.levels.4.enemy_speed = 3\n"
      "campaignSettings -> ranks.levels.5.xp = 400\n");
  // The first listed level sets the lower end, and its xp of 50 becomes StartXP.
  EXPECT_EQ(r.MinLevel, 3);
  EXPECT_EQ(r.MaxLevel, 5);
  EXPECT_FLOAT_EQ(r.StartXP, 50.0f);
  // Levels outside 3 to 5 give the nearest end, so a lookup always finds a rank.
  EXPECT_EQ(r.GetLevelSettingsForLevel(9).Level, 5);
  EXPECT_EQ(r.GetLevelSettingsForLevel(0).Level, 3);
  // An xp below the first threshold still gives the lowest rank. A threshold counts as reached at
  // its exact value: 150 is level 4, 149.9 is level 3.
  EXPECT_EQ(r.GetFirstLevelSettingsForXP(10).Level, 3);
  EXPECT_EQ(r.GetFirstLevelSettingsForXP(150).Level, 4);
  EXPECT_EQ(r.GetFirstLevelSettingsForXP(149.9f).Level, 3);
  const auto& four = r.GetLevelSettingsForLevel(4);
  EXPECT_FLOAT_EQ(four.EnemySpeed(), 3.0f);
  // Values not given for a level come from defaults, even when another value of the same level is
  // set.
  EXPECT_FLOAT_EQ(four.EnemySpawnDelay(), 2.5f);
  EXPECT_EQ(four.EnemyCount(), 15);
}

// A table whose ranks cannot be read still gives a new player a rank to start with.
TEST(StatSettingsData, UnreadableOrMissingRanksGiveOneDefaultRank) {
  engine::ScopedLogCapture log(true);
  // The first text fails on its only level, which has no xp; the second has no ranks at all. Both
  // must end in the same default rank.
  for (const char* text : {"campaignSettings -> ranks.levels.1.enemy_count = 3\n",
                           "campaignSettings -> other = 1\n"}) {
    auto r = Ranks(text);
    ASSERT_EQ(r.Levels.size(), 1u) << text;
    EXPECT_EQ(r.GetLevelSettingsForLevel(7).Level, 1);
    EXPECT_EQ(r.GetFirstLevelSettingsForXP(-5).Level, 1);
    EXPECT_FLOAT_EQ(r.StartXP, 0.0f);
    EXPECT_TRUE(r.IsFallback());
  }
  StatSettingsData empty;
  EXPECT_EQ(empty.Ranks.Levels.size(), 1u);
  EXPECT_TRUE(empty.Ranks.IsFallback());
  // A real table with just level 1 at 0 xp resembles the default rank, so the flag is the way to
  // tell them apart.
  EXPECT_FALSE(Ranks("campaignSettings -> ranks.levels.1.xp = 0\n").IsFallback());
}

TEST(DataSettings, MissingResourceGivesAnEmptyTableAndALoggedError) {
  // The content starts without a quests file, which is what makes the first request fail.
  test::TempContent content;
  engine::ScopedLogCapture log(true);
  auto quests = SessionSettings::Request<QuestsSettings>();
  EXPECT_EQ(quests->QuestsDatabase().Count(), 0u);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Data/questsDatabase"));
  // Even with an empty table, a lookup by id returns a usable record with default values.
  EXPECT_EQ(quests->QuestsDatabase().GetFirstData("x").GoalProgress(), 1);

  content.Write("Data/questsDatabase.txt", "q -> goal = 3\n");
  // Reset makes the settings read the new file, and the pointer obtained earlier sees the result.
  // Code may therefore hold on to the settings object across a reset, as the last check confirms.
  SessionSettings::Reset<QuestsSettings>();
  EXPECT_EQ(quests->QuestsDatabase().GetFirstData("q").GoalProgress(), 3);
  EXPECT_EQ(SessionSettings::Request<QuestsSettings>(), quests);
}

}  // namespace
}  // namespace sumfire::data
