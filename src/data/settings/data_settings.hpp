/*
 * Gives readers the parsed quest, reward, item, item feature and rank tables, and lets a caller
 * put a ready-made table in place of a loaded one. A constructor calls Reset(), so an object has
 * its table before an accessor can be used. Readers take a const reference for a short look, or a
 * shared pointer to keep the table across a later Reset() or override.
 */
#pragma once
// The five settings classes of the static tables. Each loads its table once per run when
// first requested through SessionSettings, and again on Reset(). A missing resource gives an
// empty table (logged), so readers get their defaults instead of a crash.

#include <memory>
#include <string>

#include "data/database/static_database.hpp"
#include "data/records/item_data.hpp"
#include "data/records/item_feature_data.hpp"
#include "data/records/quest_data.hpp"
#include "data/records/reward_data.hpp"
#include "data/records/stat_settings_data.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::data {

// Loads and parses one table from the run's content (SessionSettings::Content()); an empty
// table when missing.
template <typename T>
std::shared_ptr<StaticDatabase<T>> LoadStaticDatabase(const std::string& resourcePath);

class QuestsSettings : public ISettings {
 public:
  static constexpr const char* QUESTS_DATA_XML_RESOURCE_PATH = "Data/questsDatabase";
  // Inside a constructor the virtual call goes to this class's own Reset(), not to an override in
  // a derived class.
  QuestsSettings() { Reset(); }
  void Reset() override;
  // The reference holds only as long as this table lives: Reset() and SetItemsDatabase() drop the
  // pointer kept here, which frees the table unless somebody else shares it.
  const StaticDatabase<QuestData>& QuestsDatabase() const { return *_database; }
  // Shares ownership, so the holder goes on reading the same table after the setting has moved to
  // another one.
  std::shared_ptr<const StaticDatabase<QuestData>> QuestsDatabasePtr() const { return _database; }
  void SetItemsDatabase(std::shared_ptr<StaticDatabase<QuestData>> databaseOverride);

 private:
  std::shared_ptr<StaticDatabase<QuestData>> _database;
};

class RewardSettings : public ISettings {
 public:
  static constexpr const char* REWARDS_DATA_XML_RESOURCE_PATH = "Data/rewardsDatabase";
  RewardSettings() { Reset(); }
  void Reset() override;
  const StaticDatabase<RewardData>& RewardsDatabase() const { return *_database; }
  std::shared_ptr<const StaticDatabase<RewardData>> RewardsDatabasePtr() const { return _database; }
  void SetItemsDatabase(std::shared_ptr<StaticDatabase<RewardData>> databaseOverride);

 private:
  std::shared_ptr<StaticDatabase<RewardData>> _database;
};

class ItemsSettings : public ISettings {
 public:
  static constexpr const char* ITEMS_DATA_XML_RESOURCE_PATH = "Data/itemsDatabase";
  ItemsSettings() { Reset(); }
  void Reset() override;
  const StaticDatabase<ItemData>& ItemsDatabase() const { return *_database; }
  std::shared_ptr<const StaticDatabase<ItemData>> ItemsDatabasePtr() const { return _database; }
  // Null is accepted and becomes an empty table, so ItemsDatabase() still has an object to refer
  // to.
  void SetItemsDatabase(std::shared_ptr<StaticDatabase<ItemData>> databaseOverride);

 private:
  std::shared_ptr<StaticDatabase<ItemData>> _database;
};

class ItemFeaturesSettings : public ISettings {
 public:
  static constexpr const char* ITEM_FEATURES_DATA_XML_RESOURCE_PATH = "Data/itemFeaturesDatabase";
  ItemFeaturesSettings() { Reset(); }
  void Reset() override;
  const StaticDatabase<ItemFeatureData>& FeaturesDatabase() const { return *_database; }
  std::shared_ptr<const StaticDatabase<ItemFeatureData>> FeaturesDatabasePtr() const {
    return _database;
  }
  void SetFeaturesDatabase(std::shared_ptr<StaticDatabase<ItemFeatureData>> databaseOverride);

 private:
  std::shared_ptr<StaticDatabase<ItemFeatureData>> _database;
};

class UserStatSettings : public ISettings {
 public:
  static constexpr const char* STAT_SETTINGS_DATA_DATABASE_RESOURCE_PATH =
      "Data/statSettingsDatabase";
  UserStatSettings() { Reset(); }
  void Reset() override;
  const StaticDatabase<StatSettingsData>& StatSettingsDatabase() const { return *_database; }
  std::shared_ptr<const StaticDatabase<StatSettingsData>> StatSettingsDatabasePtr() const {
    return _database;
  }
  void SetItemsDatabase(std::shared_ptr<StaticDatabase<StatSettingsData>> databaseOverride);

 private:
  // Dereferenced unchecked by StatSettingsDatabase(), so code that assigns it must not leave it
  // null.
  std::shared_ptr<StaticDatabase<StatSettingsData>> _database;
};

}  // namespace sumfire::data
