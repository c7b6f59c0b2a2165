/*
 * Fills a reward from its property tree and reads or writes the values that stay live in it. Type,
 * parameter and text keys are copied into fields by SetProperties, whereas quantity and feature
 * flags are looked up in the tree on each call.
 */
#include "data/records/reward_data.hpp"

#include <algorithm>

#include "data/static_database_utils.hpp"

namespace sumfire::data {

void RewardData::SetProperties(const std::string& dataID, std::shared_ptr<Properties> properties) {
  _dataID = dataID;
  _properties = properties ? std::move(properties) : Properties::Create();
  // Type and parameter come from the "reward" node; the other keys are read from the root.
  auto rewardNode = _properties->GetProps(KEY_REWARD, false);
  Reward.RewardType = rewardNode->GetProp(KEY_TYPE).GetString(DEFAULT_REWARD_TYPE);
  Reward.RewardParameter = rewardNode->GetProp(KEY_PARAM).GetString("");
  RewardNameSetString = _properties->GetProp(KEY_NAME_SET).GetString("");
  DescriptionSetString = _properties->GetProp(KEY_DESCRIPTION_SET).GetString("");
}

uint64_t RewardData::Quantity() const {
  return _properties->GetProp(KEY_QUANTITY).GetULong(DEFAULT_QUANTITY);
}

void RewardData::SetQuantity(uint64_t quantity) {
  // Written as text into the tree, which plain copies of this record share, so they see the new
  // quantity as well.
  _properties->SetProperty(KEY_QUANTITY, std::to_string(quantity));
}

std::vector<std::string> RewardData::FeatureFlags() const {
  return _properties->GetProp(KEY_FEATURE_FLAGS).GetList({});
}

bool RewardData::HasFeatureFlag(const std::string& flag) const {
  auto flags = FeatureFlags();
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

localization::LocalizedString RewardData::GetLocalizedName() const {
  return StaticDatabaseUtils::LocalizeDatabaseFormatSet(RewardNameSetString, _properties);
}

localization::LocalizedString RewardData::GetLocalizedDescription() const {
  return StaticDatabaseUtils::LocalizeDatabaseFormatSet(DescriptionSetString, _properties);
}

RewardData RewardData::Clone() const {
  RewardData copy;
  // Copying the object alone would share the tree. Refilling from a cloned tree separates the two,
  // and a quantity set earlier is carried over with it.
  copy.SetProperties(_dataID, _properties->Clone());
  return copy;
}

}  // namespace sumfire::data
