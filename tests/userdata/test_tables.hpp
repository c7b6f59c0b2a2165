#pragma once
// Small static tables, a private data folder and captured analytics for the player data and
// progression tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/database/static_database.hpp"
#include "data/settings/data_settings.hpp"
#include "engine/core/data_folder.hpp"
#include "framework/core/session_settings.hpp"
#include "progression/rewards_processor.hpp"
#include "progression/skin_utils.hpp"
#include "services/analytics/analytics.hpp"
#include "userdata/user_data.hpp"

namespace player_test {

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

inline constexpr const char* kStats = R"(campaignSettings -> ranks.start_xp = 10
campaignSettings -> ranks.levels.1.xp = 0
campaignSettings -> ranks.levels.2.xp = 100
campaignSettings -> ranks.levels.3.xp = 250
)";

// Installs the tables above, a private data folder and a capturing analytics sink.
class PlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace d = sumfire::data;
    using P = d::StaticDatabaseParser;
    sumfire::SessionSettings::Request<d::QuestsSettings>()->SetItemsDatabase(
        P::ParseDatabase<d::QuestData>(kQuests));
    sumfire::SessionSettings::Request<d::RewardSettings>()->SetItemsDatabase(
        P::ParseDatabase<d::RewardData>(kRewards));
    sumfire::SessionSettings::Request<d::ItemsSettings>()->SetItemsDatabase(
        P::ParseDatabase<d::ItemData>(kItems));
    sumfire::SessionSettings::Request<d::ItemFeaturesSettings>()->SetFeaturesDatabase(
        P::ParseDatabase<d::ItemFeatureData>(kFeatures));
    sumfire::SessionSettings::Request<d::UserStatSettings>()->SetItemsDatabase(
        P::ParseDatabase<d::StatSettingsData>(kStats));
    sumfire::progression::SkinUtils::ClearCache();
    analytics = sumfire::services::AnalyticsService::Instance().CaptureForTests();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number keeps runs from other build trees on this machine apart.
    root = std::filesystem::temp_directory_path() /
           ("sumfire_player_tests_" + std::to_string(::getpid())) /
           (std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    sumfire::engine::DataFolder::SetCurrentRoot(root);
  }
  void TearDown() override {
    // Background writes finish before the folder goes.
    Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
    sumfire::services::AnalyticsService::Instance().ResetSinks();
    sumfire::progression::SkinUtils::ClearCache();
    sumfire::SessionSettings::Clear(false);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::remove(root.parent_path(), ec);  // only once empty
  }

  // A player loaded from the data folder (a new player when there is no file).
  std::shared_ptr<sumfire::userdata::UserData> LoadPlayer() {
    auto player = std::make_shared<sumfire::userdata::UserData>(
        sumfire::progression::RewardsProcessor::Factory());
    storages.push_back(Orlo::SaveLoadSystem::StorageGlobals::CreateStorage({player}));
    storages.back()->Load();
    return player;
  }
  Orlo::SaveLoadSystem::Storage& StorageOf(std::size_t index) { return *storages.at(index); }
  Orlo::SaveLoadSystem::Storage& LastStorage() { return *storages.back(); }

  std::shared_ptr<sumfire::services::CapturingAnalytics> analytics;
  std::filesystem::path root;
  std::vector<std::unique_ptr<Orlo::SaveLoadSystem::Storage>> storages;
};

}  // namespace player_test
