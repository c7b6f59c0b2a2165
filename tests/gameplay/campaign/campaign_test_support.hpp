#pragma once
// Small static tables, a private data folder and a seeded shared generator for the campaign
// tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/database/static_database.hpp"
#include "data/settings/data_settings.hpp"
#include "engine/core/data_folder.hpp"
#include "engine/core/random.hpp"
#include "framework/core/session_settings.hpp"
#include "progression/rewards_processor.hpp"
#include "progression/skin_utils.hpp"
#include "saveload/storage.hpp"
#include "services/analytics/analytics.hpp"
#include "userdata/user_data.hpp"

namespace campaign_test {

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

class CampaignFixture : public ::testing::Test {
 protected:
  void SetUp() override { InstallTables(kQuests); }
  void TearDown() override {
    sumfire::services::AnalyticsService::Instance().ResetSinks();
    sumfire::progression::SkinUtils::ClearCache();
    sumfire::SessionSettings::Clear(false);
    // A save may still be on the background writer.
    Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::remove(root.parent_path(), ec);  // only once empty
  }

  void InstallTables(const char* quests, const char* stats = kStats) {
    namespace d = sumfire::data;
    using P = d::StaticDatabaseParser;
    sumfire::SessionSettings::Request<d::QuestsSettings>()->SetItemsDatabase(
        P::ParseDatabase<d::QuestData>(quests));
    sumfire::SessionSettings::Request<d::RewardSettings>()->SetItemsDatabase(
        P::ParseDatabase<d::RewardData>(kRewards));
    sumfire::SessionSettings::Request<d::ItemsSettings>()->SetItemsDatabase(
        P::ParseDatabase<d::ItemData>(kItems));
    sumfire::SessionSettings::Request<d::ItemFeaturesSettings>()->SetFeaturesDatabase(
        P::ParseDatabase<d::ItemFeatureData>(""));
    sumfire::SessionSettings::Request<d::UserStatSettings>()->SetItemsDatabase(
        P::ParseDatabase<d::StatSettingsData>(stats));
    sumfire::progression::SkinUtils::ClearCache();
    analytics = sumfire::services::AnalyticsService::Instance().CaptureForTests();
    sumfire::engine::Random::SeedShared(20261224);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number keeps runs from other build trees on this machine apart.
    root = std::filesystem::temp_directory_path() /
           ("sumfire_campaign_tests_" + std::to_string(::getpid())) /
           (std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    sumfire::engine::DataFolder::SetCurrentRoot(root);
  }

  // A player loaded from the data folder (a new player when there is no file).
  std::shared_ptr<sumfire::userdata::UserData> LoadPlayer() {
    auto player = std::make_shared<sumfire::userdata::UserData>(
        sumfire::progression::RewardsProcessor::Factory());
    storages.push_back(Orlo::SaveLoadSystem::StorageGlobals::CreateStorage({player}));
    storages.back()->Load();
    return player;
  }

  std::shared_ptr<sumfire::services::CapturingAnalytics> analytics;
  std::filesystem::path root;
  std::vector<std::unique_ptr<Orlo::SaveLoadSystem::Storage>> storages;
};

}  // namespace campaign_test
