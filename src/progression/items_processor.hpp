#pragma once
// Uses a power-up: hands the item's features to the level's process sections and, when at
// least one acted, uses the item up in the inventory. Only an owned item can be used.

#include <memory>
#include <vector>

#include "data/records/item_data.hpp"
#include "progression/base_item_process_section.hpp"

namespace sumfire::userdata {
class UserInventoryData;
}

namespace sumfire::progression {

class ItemsProcessor {
 public:
  ItemsProcessor(std::shared_ptr<userdata::UserInventoryData> userInventory,
                 std::vector<std::shared_ptr<BaseItemProcessSection>> processSections);

  bool CanProcess(const data::ItemData& itemData) const;
  // False, with nothing applied, when the player owns none of the item or no section acts.
  bool TryProcess(const data::ItemData& itemData);
  void Clean();

  // The item's features from the features table, in table order.
  static std::vector<data::ItemFeatureData> CollectFeatures(const data::ItemData& itemData);

 private:
  std::shared_ptr<userdata::UserInventoryData> _inventoryData;
  std::vector<std::shared_ptr<BaseItemProcessSection>> _processSections;
};

}  // namespace sumfire::progression
