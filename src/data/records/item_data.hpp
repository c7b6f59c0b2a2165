#pragma once
// An item of the items table ("Data/itemsDatabase"): power-ups and skins.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/database/static_database.hpp"
#include "data/records/item_feature_data.hpp"
#include "localization/localized_string.hpp"

namespace sumfire::data {

class ItemData : public IStaticDatabaseData {
 public:
  static constexpr const char* KEY_NAME_SET = "name_set";
  static constexpr const char* KEY_TYPE = "type";
  static constexpr const char* KEY_CONSUMEABLE = "consumeable";
  static constexpr const char* KEY_PRICE = "price";
  static constexpr const char* KEY_DESCRIPTION_SET = "description_set";
  static constexpr const char* KEY_FEATURE_IDS = "feature_ids";
  static constexpr const char* DEFAULT_NAME_SET = "-";
  static constexpr const char* DEFAULT_ITEM_TYPE = "none";
  static constexpr const char* TYPE_POWER_UP = "power_up";
  static constexpr const char* TYPE_SKIN = "skin";

  ItemData() : _properties(Properties::Create()) {}

  const std::string& DataID() const override { return _dataID; }
  void SetProperties(const std::string& dataID, std::shared_ptr<Properties> properties) override;

  std::string ItemNameSetString;
  std::string ItemType;
  bool Consumeable = false;
  uint64_t Price = 0;
  std::string DescriptionSetString;
  std::vector<std::string> FeatureIDs;  // empty when none are given

  localization::LocalizedString GetItemNameLocalized() const;
  localization::LocalizedString GetItemDescriptionLocalized() const;

  // The feature of that identifier from the item features table (a fresh record); false and
  // an empty record when the table has none.
  bool TryGetFeature(const std::string& featureID, ItemFeatureData& feature) const;

  const std::shared_ptr<Properties>& GetProperties() const { return _properties; }

 private:
  std::string _dataID;
  std::shared_ptr<Properties> _properties;
};

}  // namespace sumfire::data
