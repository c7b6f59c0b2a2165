#pragma once
// A reward of the rewards table ("Data/rewardsDatabase"). Quantity is live: read from and
// written to the record's own tree.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/database/static_database.hpp"
#include "localization/localized_string.hpp"

namespace sumfire::data {

class RewardData : public IStaticDatabaseData {
 public:
  static constexpr const char* KEY_REWARD = "reward";
  static constexpr const char* KEY_TYPE = "type";
  static constexpr const char* KEY_PARAM = "param";
  static constexpr const char* KEY_NAME_SET = "name_set";
  static constexpr const char* KEY_DESCRIPTION_SET = "description_set";
  static constexpr const char* KEY_QUANTITY = "quantity";
  static constexpr const char* KEY_FEATURE_FLAGS = "feature_flags";
  static constexpr const char* DEFAULT_REWARD_TYPE = "none";
  static constexpr uint64_t DEFAULT_QUANTITY = 1;

  // From the node "reward".
  struct RewardSpecification {
    std::string RewardType;       // "type", default "none"
    std::string RewardParameter;  // "param", default empty
  };

  RewardData() : _properties(Properties::Create()) {}

  const std::string& DataID() const override { return _dataID; }
  void SetProperties(const std::string& dataID, std::shared_ptr<Properties> properties) override;

  RewardSpecification Reward;
  std::string RewardNameSetString;
  std::string DescriptionSetString;

  uint64_t Quantity() const;
  void SetQuantity(uint64_t quantity);
  std::vector<std::string> FeatureFlags() const;
  bool HasFeatureFlag(const std::string& flag) const;

  localization::LocalizedString GetLocalizedName() const;
  localization::LocalizedString GetLocalizedDescription() const;

  // A record filled again from a clone of this record's tree: its live values are its own.
  RewardData Clone() const;

  const std::shared_ptr<Properties>& GetProperties() const { return _properties; }

 private:
  std::string _dataID;
  std::shared_ptr<Properties> _properties;
};

}  // namespace sumfire::data
