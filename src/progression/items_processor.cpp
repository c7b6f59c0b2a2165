/*
 * Turns an item into its feature records, offers them to each process section and reports the use
 * to the inventory if a section acted. CanProcess asks the same sections without applying
 * anything. After Clean both calls return false.
 */
#include "progression/items_processor.hpp"

#include <algorithm>

#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"
#include "userdata/user_inventory_data.hpp"

namespace sumfire::progression {

ItemsProcessor::ItemsProcessor(std::shared_ptr<userdata::UserInventoryData> userInventory,
                               std::vector<std::shared_ptr<BaseItemProcessSection>> processSections)
    : _inventoryData(std::move(userInventory)), _processSections(std::move(processSections)) {
  // Lets the loops below call sections without null tests.
  std::erase(_processSections, nullptr);
}

std::vector<data::ItemFeatureData> ItemsProcessor::CollectFeatures(const data::ItemData& itemData) {
  std::vector<data::ItemFeatureData> features;
  if (itemData.FeatureIDs.empty()) return features;
  auto settings = SessionSettings::Request<data::ItemFeaturesSettings>();
  const auto& table = settings->FeaturesDatabase();
  // Walking the table sets the order: an item listing b, a gets a, b if the table holds a first.
  // IDs absent from the table are dropped.
  for (const auto& id : table.GetAllDataIDs())
    if (std::find(itemData.FeatureIDs.begin(), itemData.FeatureIDs.end(), id) !=
        itemData.FeatureIDs.end())
      features.push_back(table.GetFirstData(id));
  return features;
}

// Does not look at ownership, so TryProcess can still return false after a true result here.
bool ItemsProcessor::CanProcess(const data::ItemData& itemData) const {
  if (!_inventoryData || _processSections.empty()) return false;
  const auto features = CollectFeatures(itemData);
  return std::any_of(_processSections.begin(), _processSections.end(),
                     [&](const auto& section) { return section->CanProcess(itemData, features); });
}

bool ItemsProcessor::TryProcess(const data::ItemData& itemData) {
  if (!_inventoryData || _processSections.empty()) return false;
  // Ownership is the right to use: an item the player holds none of applies nothing.
  if (_inventoryData->GetItemAmount(itemData.DataID()) == 0) return false;
  const auto features = CollectFeatures(itemData);
  int acted = 0;
  // Runs every section, even after one has acted.
  for (const auto& section : _processSections)
    acted += section->TryProcess(itemData, features) ? 1 : 0;
  if (acted == 0) return false;
  _inventoryData->UseItem(itemData.DataID(), itemData.Consumeable);
  return true;
}

// Sections must clean up before the list lets go of them. A second call does nothing.
void ItemsProcessor::Clean() {
  for (const auto& section : _processSections) section->Clean();
  _processSections.clear();
  _inventoryData.reset();
}

}  // namespace sumfire::progression
