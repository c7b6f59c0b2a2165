/*
 * Provides the tables and the fixture on which the campaign rule tests run. Before each test the
 * fixture installs the tables with two challenger quests, and afterwards it removes the player
 * data. A test that needs other quests calls InstallTables again before it loads its player. Each
 * installation also seeds the shared generator, so random draws repeat from run to run.
 */
#pragma once
// Small static tables, a private data folder and a seeded shared generator for the campaign
// tests.

#include <gtest/gtest.h>

#include "../../userdata/player_data_sandbox.hpp"
#include "engine/core/random.hpp"

namespace campaign_test {

// Each challenger quest ties itself to a skin through type.skin_id and has a goal of 3, so
// progress 0 to 3 covers all four difficulties. The kills quest belongs to no skin and must not be
// drawn as a challenger.
inline constexpr const char* kQuests = R"(DATABASE -> version = 1
skin_a_quest -> type = challenger
skin_a_quest -> type.skin_id = skin_a
skin_a_quest -> goal = 3
skin_a_quest -> tags = activate_at_start, skin_quest~skin_a
skin_a_quest -> reward_id = currency_level_complete
skin_b_quest -> type = challenger
skin_b_quest -> type.skin_id = skin_b
skin_b_quest -> goal = 3
skin_b_quest -> tags = activate_at_start, skin_quest~skin_b
skin_b_quest -> reward_id = currency_level_complete
kills -> type = kill_enemies
kills -> goal = 10
kills -> tags = activate_at_start
kills -> reward_id = currency_level_complete
)";

inline constexpr const char* kQuestsWithoutChallengers = R"(DATABASE -> version = 1
kills -> type = kill_enemies
kills -> goal = 10
kills -> tags = activate_at_start
kills -> reward_id = currency_level_complete
)";

inline constexpr const char* kRewards = R"(level_complete_progress -> reward.type = level_progress
level_complete_progress -> reward.param = win
level_complete_progress -> quantity = 1
skip_level -> reward.type = level_progress
skip_level -> reward.param = skip
skip_level -> quantity = 1
currency_level_complete -> reward.type = currency
currency_level_complete -> quantity = 20
currency_level_complete -> feature_flags = doubleable
currency_level_complete_milestone_reached -> reward.type = currency
currency_level_complete_milestone_reached -> quantity = 50
first_level_completed_reward -> reward.type = currency
first_level_completed_reward -> quantity = 100
)";

inline constexpr const char* kItems = R"(skin_default -> type = skin
skin_a -> type = skin
skin_b -> type = skin
)";

// Rank 1 names no enemy settings at all.
inline constexpr const char* kStats = R"(campaignSettings -> ranks.start_xp = 0
campaignSettings -> ranks.levels.1.xp = 0
campaignSettings -> ranks.levels.2.xp = 5000
campaignSettings -> ranks.levels.2.enemy_count = 21
)";

// Protected inheritance keeps the sandbox's helpers within reach of the test bodies, which derive
// from this fixture.
class CampaignFixture : public ::testing::Test, protected sumfire::testing::PlayerDataSandbox {
 protected:
  void SetUp() override { InstallTables(kQuests); }
  void TearDown() override { RemovePlayerData(); }

  void InstallTables(const char* quests, const char* stats = kStats) {
    InstallPlayerData(
        {.quests = quests, .rewards = kRewards, .items = kItems, .features = "", .stats = stats},
        "sumfire_campaign_tests");
    // Seeding belongs to the installation, so a second InstallTables within a test restarts the
    // random sequence.
    sumfire::engine::Random::SeedShared(20261224);
  }
};

}  // namespace campaign_test
