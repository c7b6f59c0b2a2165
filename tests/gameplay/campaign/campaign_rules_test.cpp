// The campaign's level figures, level plans, rank formula, challenger choice and result
// booking, over small tables and a player loaded from a private data folder.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "campaign_test_support.hpp"
#include "data/database/properties.hpp"
#include "engine/core/log.hpp"
#include "gameplay/campaign/campaign_level_figures.hpp"
#include "gameplay/campaign/campaign_level_plan.hpp"
#include "gameplay/campaign/campaign_rank.hpp"
#include "gameplay/campaign/campaign_results.hpp"
#include "gameplay/campaign/challenger_choice.hpp"
#include "progression/rewards_processor.hpp"

namespace {

using namespace sumfire;
using gameplay::CampaignLevelFigures;
using gameplay::CampaignLevelPlan;
using gameplay::CampaignRank;
using gameplay::CampaignResults;
using gameplay::ChallengerAI;
using gameplay::ChallengerChoice;
using LevelSettings = data::StatSettingsData::RanksSettings::LevelSettings;

// The new property set made on each call keeps one case's keys out of the next. With an empty list
// the set exists but holds no key, which is how the tests below stand for a rank that names no
// enemy settings.
LevelSettings SettingsWith(std::vector<std::pair<std::string, std::string>> values) {
  LevelSettings settings;
  settings.Level = 3;
  settings.Properties = data::Properties::Create();
  for (const auto& [key, value] : values) settings.Properties->SetProperty(key, value);
  return settings;
}

// Level indexes start at 0. Up to index 4 the enemy count is 3 * (level + 1), so level 1 gives 6
// and level 4 gives 15, and the rank's enemy_count of 21 is passed over until level 5. Delay and
// speed come from the rank at the early levels too, which is why level 0 already expects 2.0 and
// 2.8.
TEST(CampaignLevelFiguresTest, EarlyLevelsGrowByThreeAndLaterLevelsReadTheirRank) {
  const LevelSettings ranked =
      SettingsWith({{"enemy_count", "21"}, {"enemy_spawn_delay", "2.0"}, {"enemy_speed", "2.8"}});
  // Without keys the figures fall back to 15 enemies, a delay of 2.5 and a speed of 2.5. The
  // growth by three still holds for the early levels, so level 0 gives 3 here as well.
  const LevelSettings bare = SettingsWith({});
  struct Case {
    int level;
    const LevelSettings* settings;
    int enemies;
    float delay;
    float speed;
  } cases[] = {
      {0, &ranked, 3, 2.0f, 2.8f},  {1, &ranked, 6, 2.0f, 2.8f}, {4, &ranked, 15, 2.0f, 2.8f},
      {5, &ranked, 21, 2.0f, 2.8f}, {7, &bare, 15, 2.5f, 2.5f},  {0, &bare, 3, 2.5f, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    const CampaignLevelFigures figures = CampaignLevelFigures::ForLevel(c.level, *c.settings);
    EXPECT_EQ(figures.EnemiesInLevel, c.enemies);
    EXPECT_FLOAT_EQ(figures.DelayAfterEachEnemy, c.delay);
    EXPECT_FLOAT_EQ(figures.EnemySpeed, c.speed);
  }
}

// A bad value is replaced by itself while the other two figures keep their defaults. A count below
// one becomes 1, not the default 15 that an absent count gives. A delay must be a finite number
// above zero, so "0" falls back to 2.5 just as "nan" and "-1" do, and a speed that is infinite or
// no number falls back the same way.
TEST(CampaignLevelFiguresTest, UnplayableContentIsMendedWithAWarning) {
  struct Case {
    const char* key;
    const char* value;
    int enemies;
    float delay;
    float speed;
  } cases[] = {
      {"enemy_count", "0", 1, 2.5f, 2.5f},          {"enemy_count", "-4", 1, 2.5f, 2.5f},
      {"enemy_spawn_delay", "nan", 15, 2.5f, 2.5f}, {"enemy_spawn_delay", "-1", 15, 2.5f, 2.5f},
      {"enemy_spawn_delay", "0", 15, 2.5f, 2.5f},   {"enemy_speed", "inf", 15, 2.5f, 2.5f},
      {"enemy_speed", "fast", 15, 2.5f, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    // A new capture for each case makes sure that the warning found below comes from this key and
    // not from an earlier case.
    engine::ScopedLogCapture log(true);
    // Level 8 lies past the early levels. At level 4 or below the enemy_count cases would prove
    // nothing, since the count would not be read from the settings.
    const CampaignLevelFigures figures =
        CampaignLevelFigures::ForLevel(8, SettingsWith({{c.key, c.value}}));
    EXPECT_EQ(figures.EnemiesInLevel, c.enemies);
    EXPECT_FLOAT_EQ(figures.DelayAfterEachEnemy, c.delay);
    EXPECT_FLOAT_EQ(figures.EnemySpeed, c.speed);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, c.key));
  }
  // Falling back because a key is absent gives the same 2.5 as mending a bad one, so the log is
  // what tells the two apart.
  engine::ScopedLogCapture log(true);
  CampaignLevelFigures::ForLevel(7, SettingsWith({}));
  EXPECT_EQ(log->Count(engine::LogLevel::Warning), 0u) << "absent values are not a fault";
}

// The quotient is correct / enemies in whole numbers, and the gain is (quotient - 0.9) * 1200, or
// nothing when the quotient is 0. Off this come 250 * wrong / enemies and 250 for each loss. For
// 17 right, 2 wrong and 9 enemies: the quotient is 1, the gain 120, the penalty 500 / 9 = 55.56,
// and the change 64.44. Seven losses are capped at 750, so the change may be negative: 120 - 750 =
// -630.
TEST(CampaignRankTest, ExperienceFollowsTheWholeNumberQuotientAndPenalties) {
  struct Case {
    int correct, wrong, enemies, losses;
    float change;
  } cases[] = {
      {17, 2, 9, 0, 0.1f * 1200.0f - 500.0f / 9.0f},  // ≈ 64.44
      {8, 0, 9, 0, 0.0f},                             // quotient 0
      {9, 0, 9, 0, (1.0f - 0.9f) * 1200.0f},          // quotient 1
      {18, 0, 9, 0, (2.0f - 0.9f) * 1200.0f},         // quotient 2
      {9, 0, 9, 1, (1.0f - 0.9f) * 1200.0f - 250.0f},
      {9, 0, 9, 7, (1.0f - 0.9f) * 1200.0f - 750.0f},  // at most three losses count
      {9, 0, 9, -2, (1.0f - 0.9f) * 1200.0f},          // a negative count counts none
      {3, 3, 0, 0, (3.0f - 0.9f) * 1200.0f - 750.0f},  // no enemies: divided by one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.correct << " right, " << c.wrong << " wrong, "
                                      << c.enemies << " enemies, " << c.losses << " losses");
    EXPECT_FLOAT_EQ(CampaignRank::RankXPChange(c.correct, c.wrong, c.enemies, c.losses), c.change);
  }
  // The new total is the old experience plus the change, 100 + 64.44. The wider tolerance is there
  // because the expected number is rounded to two decimals.
  EXPECT_NEAR(CampaignRank::NewRankXP(100.0f, 17, 2, 9, 0), 164.44f, 0.01f);
}

using CampaignPlanTest = campaign_test::CampaignFixture;

// A challenger is planned where (level + 1) is a multiple of five, so at indexes 4 and 9, unless
// the second argument of ForCurrentLevel is true. The opening is the intro at level 0 and a
// power-up choice at the other levels tried.
TEST_F(CampaignPlanTest, LevelsOpenWithTheIntroOrAPowerUpChoiceAndDuelEveryFifth) {
  auto player = LoadPlayer();
  struct Case {
    int level;
    bool tracked;
    CampaignLevelPlan::Opening opening;
    int enemies;
    bool challenger;
  } cases[] = {
      {0, false, CampaignLevelPlan::Opening::Intro, 3, false},
      {3, false, CampaignLevelPlan::Opening::PowerUpSelection, 12, false},
      {4, false, CampaignLevelPlan::Opening::PowerUpSelection, 15, true},
      {4, true, CampaignLevelPlan::Opening::PowerUpSelection, 15, false},
      {7, false, CampaignLevelPlan::Opening::PowerUpSelection, 15, false},
      {9, false, CampaignLevelPlan::Opening::PowerUpSelection, 15, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // One player serves all the cases, so the level index and the flag are the only inputs that
    // change between them.
    player->LevelsData()->CurrentLevel = c.level;
    const CampaignLevelPlan plan = CampaignLevelPlan::ForCurrentLevel(*player, c.tracked);
    EXPECT_EQ(plan.LevelIndex, c.level);
    // The seed depends on the level index alone, so a level that is played again gets the same
    // seed: level 4 gives 1004.
    EXPECT_EQ(plan.LevelRandomSeed, c.level + 1000);
    EXPECT_EQ(plan.LevelOpening, c.opening);
    // The player starts with 0 experience and so in rank 1, which has no enemy settings in the
    // table. That is why level 7 expects the default 15 and not the 21 of rank 2.
    EXPECT_EQ(plan.Figures.EnemiesInLevel, c.enemies);
    EXPECT_FLOAT_EQ(plan.Figures.DelayAfterEachEnemy, 2.5f);
    EXPECT_FLOAT_EQ(plan.Figures.EnemySpeed, 2.5f);
    // This has to be an ASSERT, because the checks below read through the optional.
    ASSERT_EQ(plan.Challenger.has_value(), c.challenger);
    if (c.challenger) {
      EXPECT_EQ(plan.Challenger->SideHitsGoal, 4);
      // Both skins are still locked and the choice between them is drawn at random, so either one
      // is right.
      EXPECT_TRUE(plan.Challenger->SkinID == "skin_a" || plan.Challenger->SkinID == "skin_b");
      EXPECT_EQ(plan.Challenger->Difficulty, ChallengerAI::Difficulty::Beginner);
    }
  }
}

// The first half moves the two skin quests from locked to unlocked and watches which skins can
// still be drawn. The second half sets the progress of one quest and reads the difficulty that
// follows from it.
TEST_F(CampaignPlanTest, ChallengersWearSkinsStillToUnlockAndPlayByTheirQuestProgress) {
  auto player = LoadPlayer();
  auto& quests = *player->QuestsData();
  // Both skins locked: both are drawn.
  std::set<std::string> drawn;
  // With an even draw, 64 tries missing one of two skins is next to impossible, and the fixture's
  // fixed seed makes the outcome the same on every run.
  for (int i = 0; i < 64; ++i) drawn.insert(ChallengerChoice::GetNextChallengerSkin(quests));
  EXPECT_EQ(drawn, (std::set<std::string>{"skin_a", "skin_b"}));
  // skin_a unlocked: only skin_b remains.
  ASSERT_TRUE(quests.TryUpdateQuestProgress("skin_a_quest", 3));
  for (int i = 0; i < 32; ++i) EXPECT_EQ(ChallengerChoice::GetNextChallengerSkin(quests), "skin_b");
  // Both unlocked: any of them again.
  ASSERT_TRUE(quests.TryUpdateQuestProgress("skin_b_quest", 3));
  // The set still holds both names from the first round. Without clearing it the last comparison
  // would pass whatever was drawn.
  drawn.clear();
  for (int i = 0; i < 64; ++i) drawn.insert(ChallengerChoice::GetNextChallengerSkin(quests));
  EXPECT_EQ(drawn, (std::set<std::string>{"skin_a", "skin_b"}));

  // Each step of progress raises the difficulty by one until the quest's goal of 3, and 5 shows
  // that progress past the goal stays at Hard.
  struct Case {
    int progress;
    ChallengerAI::Difficulty difficulty;
  } cases[] = {{0, ChallengerAI::Difficulty::Beginner},
               {1, ChallengerAI::Difficulty::Easy},
               {2, ChallengerAI::Difficulty::Medium},
               {3, ChallengerAI::Difficulty::Hard},
               {5, ChallengerAI::Difficulty::Hard}};
  for (const Case& c : cases) {
    SCOPED_TRACE("progress " + std::to_string(c.progress));
    quests.TryUpdateQuestProgress("skin_b_quest", c.progress);
    EXPECT_EQ(ChallengerChoice::DifficultyForSkin(quests, "skin_b"), c.difficulty);
  }
  EXPECT_EQ(ChallengerChoice::DifficultyForSkin(quests, "skin_unknown"),
            ChallengerAI::Difficulty::Hard)
      << "a skin without an active challenger quest plays hard";
}

// With no challenger quest in the tables there is no skin to draw, yet level 4 must still get its
// duel. The plan then uses skin_default and logs a warning that names it.
TEST_F(CampaignPlanTest, WithoutChallengerSkinsTheChallengerWearsTheDefaultSkin) {
  // This replaces the tables that SetUp installed, and must come before LoadPlayer so that the
  // player is loaded over the new ones.
  InstallTables(campaign_test::kQuestsWithoutChallengers);
  auto player = LoadPlayer();
  player->LevelsData()->CurrentLevel = 4;
  engine::ScopedLogCapture log(true);
  const CampaignLevelPlan plan = CampaignLevelPlan::ForCurrentLevel(*player, false);
  ASSERT_TRUE(plan.Challenger.has_value());
  EXPECT_EQ(plan.Challenger->SkinID, "skin_default");
  // The default skin has no quest to measure progress by, so it plays hard like any skin without
  // one.
  EXPECT_EQ(plan.Challenger->Difficulty, ChallengerAI::Difficulty::Hard);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "skin_default"));
}

using CampaignResultsTest = campaign_test::CampaignFixture;

// A victory marks the level as beaten, moves the current level on by one and queues rewards
// without granting them. Level 0 adds the first-level reward, and the indexes 4 and 9, the fifth
// and tenth levels, add the milestone reward.
TEST_F(CampaignResultsTest, VictoriesCloseTheLevelAndQueueTheirRewards) {
  struct Case {
    int level;
    std::vector<std::string> rewards;
  } cases[] = {
      {0, {"currency_level_complete", "first_level_completed_reward"}},
      {2, {"currency_level_complete"}},
      {4, {"currency_level_complete", "currency_level_complete_milestone_reached"}},
      {9, {"currency_level_complete", "currency_level_complete_milestone_reached"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The player is loaded anew for each case, since the queue is compared as a whole and must
    // hold nothing from the case before.
    auto player = LoadPlayer();
    player->LevelsData()->CurrentLevel = c.level;
    // The balance is read before the booking, so that the two checks below can tell queued coins
    // from granted ones.
    const auto coinsBefore = player->WalletData()->CurrentCurrency();
    const gameplay::CampaignVictory victory = CampaignResults::BookVictory(*player);
    EXPECT_EQ(victory.PreviousLevel, c.level);
    EXPECT_EQ(victory.NewCurrentLevel, c.level + 1);
    EXPECT_EQ(player->LevelsData()->CurrentLevel, c.level + 1);
    EXPECT_EQ(player->LevelsData()->GetLevelData(c.level).RecordedLevelState,
              userdata::UserLevelsData::LevelState::Beaten);
    std::vector<std::string> queued;
    for (const auto& reward : player->RewardsProcessor()->GetRewardsToProcess())
      queued.push_back(reward->RewardData().DataID());
    // The order of the queue is compared too: the plain completion reward comes first and the
    // extra one after it.
    EXPECT_EQ(queued, c.rewards);
    EXPECT_EQ(player->WalletData()->CurrentCurrency(), coinsBefore) << "queued, not granted yet";
    player->RewardsProcessor()->ProcessAddedRewards();
    // Only a rise is checked, so the quantities in the reward table can change without touching
    // this test.
    EXPECT_GT(player->WalletData()->CurrentCurrency(), coinsBefore);
  }
}

// The skip opens with the second loss on the same level: a loss count of 1 refuses it and 2 allows
// it. Losing leaves the current level where it was, so both defeats are booked on level 3.
TEST_F(CampaignResultsTest, OnlyARepeatedDefeatOffersTheSkip) {
  auto player = LoadPlayer();
  player->LevelsData()->CurrentLevel = 3;
  const gameplay::CampaignDefeat first = CampaignResults::BookDefeat(*player);
  EXPECT_EQ(first.Level, 3);
  EXPECT_FALSE(first.CanSkip);
  EXPECT_EQ(player->LevelsData()->GetLevelData(3).LossCount, 1);
  const gameplay::CampaignDefeat second = CampaignResults::BookDefeat(*player);
  EXPECT_TRUE(second.CanSkip);
  EXPECT_EQ(player->LevelsData()->GetLevelData(3).LossCount, 2);
  EXPECT_EQ(player->LevelsData()->CurrentLevel, 3);
}

}  // namespace
