/*
 * Describes a feature as a type string plus a tree of parameters, so that different kinds of
 * feature fit one record. FeatureType decides which PARAM_ keys are meaningful in Parameters, and
 * SetProperties replaces both together.
 */
#pragma once
// A feature of the item features table ("Data/itemFeaturesDatabase"): what an item does.

#include <memory>
#include <string>

#include "data/database/static_database.hpp"

namespace sumfire::data {

class ItemFeatureData : public IStaticDatabaseData {
 public:
  static constexpr const char* KEY_TYPE = "type";
  static constexpr const char* KEY_PARAMS = "params";
  static constexpr const char* DEFAULT_FEATURE_TYPE = "none";

  // Feature types and their parameters.
  static constexpr const char* TYPE_EXTRA_BULLETS_GAIN = "extra_bullets_gain";
  static constexpr const char* PARAM_AMOUNT = "amount";
  static constexpr const char* PARAM_MODULO = "modulo";
  static constexpr const char* TYPE_FAKE_ANSWERS_MODIFIER = "fake_answers_modifier";
  static constexpr const char* PARAM_FAKE_ANSWERS_AMOUNT = "fake_answers_amount";
  static constexpr const char* PARAM_ACTIVE_FOR = "active_for";
  static constexpr const char* TYPE_ANSWER_ERROR_TIME_OVERRIDE = "answer_error_time_override";
  static constexpr const char* PARAM_TIME_OVERRIDE = "time_override";

  // The empty tree lets Parameters be read before SetProperties has run. FeatureType is an empty
  // string until then, not "none".
  ItemFeatureData() : Parameters(Properties::Create()) {}

  const std::string& DataID() const override { return _dataID; }
  void SetProperties(const std::string& dataID, std::shared_ptr<Properties> properties) override;

  std::string FeatureType;
  // Copies of the record share this tree, so a change made through one copy shows in the others.
  std::shared_ptr<Properties> Parameters;

 private:
  std::string _dataID;
};

}  // namespace sumfire::data
