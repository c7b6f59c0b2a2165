#pragma once
// What a test of the player's data stands on: small static tables, a capturing analytics sink,
// a private data folder and the players loaded from it. A fixture derives from it beside
// its ::testing::Test, installs in SetUp and removes in TearDown.

#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../saveload/test_support.hpp"
#include "data/database/static_database.hpp"
#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"
#include "progression/rewards_processor.hpp"
#include "progression/skin_utils.hpp"
#include "saveload/storage.hpp"
#include "services/analytics/analytics.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::testing {

// The tables' texts; a table left at nullptr is not installed.
struct PlayerTables {
  const char* quests = nullptr;
  const char* rewards = nullptr;
  const char* items = nullptr;
  const char* features = nullptr;
  const char* stats = nullptr;
};

class PlayerDataSandbox {
 protected:
  // Installs the tables and the sink and makes the data folder afresh (TempDataFolder).
  void InstallPlayerData(const PlayerTables& tables, const std::string& prefix) {
    namespace d = data;
    using P = d::StaticDatabaseParser;
    if (tables.quests)
      SessionSettings::Request<d::QuestsSettings>()->SetItemsDatabase(
          P::ParseDatabase<d::QuestData>(tables.quests));
    if (tables.rewards)
      SessionSettings::Request<d::RewardSettings>()->SetItemsDatabase(
          P::ParseDatabase<d::RewardData>(tables.rewards));
    if (tables.items)
      SessionSettings::Request<d::ItemsSettings>()->SetItemsDatabase(
          P::ParseDatabase<d::ItemData>(tables.items));
    if (tables.features)
      SessionSettings::Request<d::ItemFeaturesSettings>()->SetFeaturesDatabase(
          P::ParseDatabase<d::ItemFeatureData>(tables.features));
    if (tables.stats)
      SessionSettings::Request<d::UserStatSettings>()->SetItemsDatabase(
          P::ParseDatabase<d::StatSettingsData>(tables.stats));
    progression::SkinUtils::ClearCache();
    analytics = services::AnalyticsService::Instance().CaptureForTests();
    _folder.reset();
    _folder.emplace(prefix);
    root = _folder->Root();
  }
  // Background writes finish first; then the storages, the sink, the tables and the folder go.
  void RemovePlayerData() {
    Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
    storages.clear();
    services::AnalyticsService::Instance().ResetSinks();
    progression::SkinUtils::ClearCache();
    SessionSettings::Clear(false);
    _folder.reset();
  }

  // A player loaded from the data folder (a new player when there is no file).
  std::shared_ptr<userdata::UserData> LoadPlayer() {
    auto player = std::make_shared<userdata::UserData>(progression::RewardsProcessor::Factory());
    storages.push_back(Orlo::SaveLoadSystem::StorageGlobals::CreateStorage(
        {player}, Orlo::SaveLoadSystem::StorageGlobals::GameEnvironment(_folder->Data())));
    storages.back()->Load();
    return player;
  }
  Orlo::SaveLoadSystem::Storage& StorageOf(std::size_t index) { return *storages.at(index); }
  Orlo::SaveLoadSystem::Storage& LastStorage() { return *storages.back(); }

  std::shared_ptr<services::CapturingAnalytics> analytics;
  std::filesystem::path root;
  std::vector<std::unique_ptr<Orlo::SaveLoadSystem::Storage>> storages;

 private:
  std::optional<saveload_test::TempDataFolder> _folder;
};

}  // namespace sumfire::testing
