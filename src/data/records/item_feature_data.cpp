/*
 * Fills a feature from its tree, or from an empty tree when given null, and keeps just the type
 * and the parameter node.
 */
#include "data/records/item_feature_data.hpp"

namespace sumfire::data {

void ItemFeatureData::SetProperties(const std::string& dataID,
                                    std::shared_ptr<Properties> properties) {
  _dataID = dataID;
  if (!properties) properties = Properties::Create();
  FeatureType = properties->GetProp(KEY_TYPE).GetString(DEFAULT_FEATURE_TYPE);
  Parameters = properties->GetProps(KEY_PARAMS, false);
}

}  // namespace sumfire::data
