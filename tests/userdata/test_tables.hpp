/*
 * Holds small in-memory tables, one property to a line, and a fixture that installs them before
 * each test and removes them after it. The tables point at each other by id: quests name rewards,
 * item rewards name items, and items name features, so a renamed id has to be followed through the
 * others. Expected numbers in the tests come from these rows.
 */
#pragma once
// Small static tables, a private data folder and captured analytics for the player data and
// progression tests.

#include <gtest/gtest.h>

#include "player_data_sandbox.hpp"

namespace player_test {

// Row order counts, as the tests expect the starting quests as q_start, then ach. The goal of ach
// grows by 5 with each index: 10 at index 0, 15 at index 1.
inline constexpr const char* kQuests = R"(DATABASE -> version = 1
q_start -> tags = activate_at_start
q_start -> type = kill
q_start -> goal = 5
q_start -> reward_id = coins
ach -> tags = activate_at_start
ach -> goal = 10
ach -> achievement.increment_per_index = 5
ach -> achievement.index_limit = 2
ach -> reward_id = coins
q_later -> goal = 3
q_later -> reward_id = gem
skin_q -> tags = skin_quest~skin_a
skin_q -> type = challenger
skin_q -> type.skin_id = skin_a
skin_q -> reward_id = skin_reward
skin_plain -> tags = skin_quest~skin_b
skin_plain -> type = level_completion
)";

inline constexpr const char* kRewards = R"(coins -> reward.type = currency
coins -> quantity = 50
coins -> feature_flags = doubleable
zero -> reward.type = currency
zero -> quantity = 0
skip2 -> reward.type = level_progress
skip2 -> reward.param = skip
skip2 -> quantity = 2
win -> reward.type = level_progress
win -> reward.param = win
gem -> reward.type = item
gem -> reward.param = safety_net
gem -> quantity = 3
skin_reward -> reward.type = item
skin_reward -> reward.param = skin_a
nothing -> reward.type = none
)";

inline constexpr const char* kItems = R"(pu -> type = power_up
pu -> consumeable = true
pu -> price = 100
pu -> feature_ids = feat_b, feat_a
keeper -> type = power_up
keeper -> consumeable = false
keeper -> feature_ids = feat_a
safety_net -> type = power_up
safety_net -> consumeable = true
safety_net -> feature_ids = feat_a
dud -> type = power_up
dud -> consumeable = true
dud -> feature_ids = feat_unknown_kind
skin_default -> type = skin
skin_a -> type = skin
)";

inline constexpr const char* kFeatures = R"(feat_a -> type = kind_a
feat_b -> type = kind_b
feat_unknown_kind -> type = kind_z
)";

// A new player has 10 xp, between 0 and 100, so rank 1. With 180 xp, between 100 and 250, the rank
// is 2.
inline constexpr const char* kStats = R"(campaignSettings -> ranks.start_xp = 10
campaignSettings -> ranks.levels.1.xp = 0
campaignSettings -> ranks.levels.2.xp = 100
campaignSettings -> ranks.levels.3.xp = 250
)";

// Installs the tables above, a private data folder and a capturing analytics sink.
class PlayerFixture : public ::testing::Test, protected sumfire::testing::PlayerDataSandbox {
 protected:
  void SetUp() override {
    InstallPlayerData({.quests = kQuests,
                       .rewards = kRewards,
                       .items = kItems,
                       .features = kFeatures,
                       .stats = kStats},
                      "sumfire_player_tests");
  }
  void TearDown() override { RemovePlayerData(); }
};

}  // namespace player_test
