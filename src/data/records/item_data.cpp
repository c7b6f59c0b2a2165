/*
 * Fills an item from its property tree and resolves its texts and features on demand.
 * SetProperties copies the values into public fields and also keeps the tree, which is handed to
 * the localization of name and description. A later change to the tree does not reach the copied
 * fields until SetProperties runs again.
 */
#include "data/records/item_data.hpp"

#include "data/settings/data_settings.hpp"
#include "data/static_database_utils.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::data {

void ItemData::SetProperties(const std::string& dataID, std::shared_ptr<Properties> properties) {
  _dataID = dataID;
  // A null tree is replaced by an empty one, so the reads below can go ahead and give their
  // defaults.
  _properties = properties ? std::move(properties) : Properties::Create();
  ItemNameSetString = _properties->GetProp(KEY_NAME_SET).GetString(DEFAULT_NAME_SET);
  ItemType = _properties->GetProp(KEY_TYPE).GetString(DEFAULT_ITEM_TYPE);
  Consumeable = _properties->GetProp(KEY_CONSUMEABLE).GetBool(false);
  Price = _properties->GetProp(KEY_PRICE).GetULong(0);
  DescriptionSetString = _properties->GetProp(KEY_DESCRIPTION_SET).GetString("");
  FeatureIDs = _properties->GetProp(KEY_FEATURE_IDS).GetList({});
}

localization::LocalizedString ItemData::GetItemNameLocalized() const {
  return StaticDatabaseUtils::LocalizeDatabaseFormatSet(ItemNameSetString, _properties);
}

localization::LocalizedString ItemData::GetItemDescriptionLocalized() const {
  return StaticDatabaseUtils::LocalizeDatabaseFormatSet(DescriptionSetString, _properties);
}

bool ItemData::TryGetFeature(const std::string& featureID, ItemFeatureData& feature) const {
  // The table is asked on each call; the record stores only feature identifiers.
  auto settings = SessionSettings::Request<ItemFeaturesSettings>();
  return settings->FeaturesDatabase().GetFirstData(featureID, feature);
}

}  // namespace sumfire::data
