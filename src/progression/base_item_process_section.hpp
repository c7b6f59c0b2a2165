#pragma once
// One way of turning item features into effects on the running level.

#include <vector>

#include "data/records/item_data.hpp"
#include "data/records/item_feature_data.hpp"

namespace sumfire::progression {

class BaseItemProcessSection {
 public:
  virtual ~BaseItemProcessSection() = default;
  // Releases what the section holds and restores any default it changed.
  virtual void Clean() {}
  // True when the section understands at least one of the features.
  virtual bool CanProcess(const data::ItemData& itemData,
                          const std::vector<data::ItemFeatureData>& featuresDataArray) = 0;
  virtual void Process(const data::ItemData& itemData,
                       const std::vector<data::ItemFeatureData>& featuresDataArray) = 0;

  bool TryProcess(const data::ItemData& itemData,
                  const std::vector<data::ItemFeatureData>& featuresDataArray) {
    if (!CanProcess(itemData, featuresDataArray)) return false;
    Process(itemData, featuresDataArray);
    return true;
  }
};

}  // namespace sumfire::progression
