/*
 * Fills the settings objects with typed tables parsed from the run's content. A Reset() passes its
 * resource path to LoadStaticDatabase, which fetches the text and hands it to the parser, while
 * the Set functions skip loading and install a ready-made table. Both ways replace the whole
 * _database pointer, so a table that a reader still shares stays as it was.
 */
#include "data/settings/data_settings.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::data {

template <typename T>
std::shared_ptr<StaticDatabase<T>> LoadStaticDatabase(const std::string& resourcePath) {
  auto text = SessionSettings::Content().LoadText(resourcePath);
  // An empty table is returned instead of null because the settings accessors dereference the
  // pointer without a test.
  if (!text) {
    engine::Log::Error("Static database resource " + resourcePath +
                       " not found; its table is empty");
    return std::make_shared<StaticDatabase<T>>();
  }
  return StaticDatabaseParser::ParseDatabase<T>(*text);
}

// The template body lives in this source file, so other files link against these instantiations. A
// table of a new record type needs its own line here.
template std::shared_ptr<StaticDatabase<QuestData>> LoadStaticDatabase(const std::string&);
template std::shared_ptr<StaticDatabase<RewardData>> LoadStaticDatabase(const std::string&);
template std::shared_ptr<StaticDatabase<ItemData>> LoadStaticDatabase(const std::string&);
template std::shared_ptr<StaticDatabase<ItemFeatureData>> LoadStaticDatabase(const std::string&);
template std::shared_ptr<StaticDatabase<StatSettingsData>> LoadStaticDatabase(const std::string&);

namespace {
template <typename T>
std::shared_ptr<StaticDatabase<T>> OrEmpty(std::shared_ptr<StaticDatabase<T>> database) {
  // Turns a null override into an empty table, which keeps _database fit for the accessors that
  // dereference it.
  return database ? std::move(database) : std::make_shared<StaticDatabase<T>>();
}
}  // namespace

void QuestsSettings::Reset() {
  _database = LoadStaticDatabase<QuestData>(QUESTS_DATA_XML_RESOURCE_PATH);
}
void QuestsSettings::SetItemsDatabase(std::shared_ptr<StaticDatabase<QuestData>> databaseOverride) {
  _database = OrEmpty(std::move(databaseOverride));
}

void RewardSettings::Reset() {
  _database = LoadStaticDatabase<RewardData>(REWARDS_DATA_XML_RESOURCE_PATH);
}
void RewardSettings::SetItemsDatabase(
    std::shared_ptr<StaticDatabase<RewardData>> databaseOverride) {
  _database = OrEmpty(std::move(databaseOverride));
}

void ItemsSettings::Reset() {
  _database = LoadStaticDatabase<ItemData>(ITEMS_DATA_XML_RESOURCE_PATH);
}
void ItemsSettings::SetItemsDatabase(std::shared_ptr<StaticDatabase<ItemData>> databaseOverride) {
  _database = OrEmpty(std::move(databaseOverride));
}

void ItemFeaturesSettings::Reset() {
  _database = LoadStaticDatabase<ItemFeatureData>(ITEM_FEATURES_DATA_XML_RESOURCE_PATH);
}
void ItemFeaturesSettings::SetFeaturesDatabase(
    std::shared_ptr<StaticDatabase<ItemFeatureData>> databaseOverride) {
  _database = OrEmpty(std::move(databaseOverride));
}

void UserStatSettings::Reset() {
  _database = LoadStaticDatabase<StatSettingsData>(STAT_SETTINGS_DATA_DATABASE_RESOURCE_PATH);
}
void UserStatSettings::SetItemsDatabase(
    std::shared_ptr<StaticDatabase<StatSettingsData>> databaseOverride) {
  _database = OrEmpty(std::move(databaseOverride));
}

}  // namespace sumfire::data
