/*
 * Checks the item table and the feature table, and the links between them. It first makes sure
 * that the items the code names exist with the right type, then goes through the item records and
 * finally the feature records. Content the code cannot use becomes an error, while odd but usable
 * values mostly become warnings.
 */
#include "verification/internal/check_support.hpp"

#include "progression/item_globals.hpp"

namespace sumfire::verification {

void CheckItemsAndFeatures(ContentReport& report, const Tables& t) {
  for (const std::string id : progression::ItemGlobals::POWER_UP_IDS) {
    ItemData item;
    // The type is compared only after a successful lookup, so a missing item gives one error here,
    // not two.
    if (!t.items->GetFirstData(id, item)) {
      report.Error("Item " + id + " is missing");
    } else if (item.ItemType != ItemData::TYPE_POWER_UP) {
      report.Error("Item " + id + " must be of type power_up");
    }
  }
  for (const std::string id : progression::ItemGlobals::SKIN_IDS) {
    ItemData item;
    if (!t.items->GetFirstData(id, item)) {
      report.Error("Item " + id + " is missing");
    } else if (item.ItemType != ItemData::TYPE_SKIN) {
      report.Error("Item " + id + " must be of type skin");
    }
  }
  for (const auto& item : t.items->GetAllData()) {
    const std::string where = "Item " + item.DataID();
    if (!kItemTypes.count(item.ItemType))
      report.Error(where + " has the unknown type \"" + item.ItemType + "\"");
    // The item is not skipped after this error: the checks below still run and may add further
    // findings for it.
    if (!item.GetProperties()->GetProp(ItemData::KEY_NAME_SET).HasValue()) {
      report.Error(where + " has no name_set (it would show as \"k> -\")");
    }
    CheckSetString(report, where + " name_set", item.ItemNameSetString, item.GetProperties());
    if (item.ItemType == ItemData::TYPE_POWER_UP) {
      CheckSetString(report, where + " description_set", item.DescriptionSetString,
                     item.GetProperties());
      if (!item.Consumeable) report.Warning(where + " is a power-up that is never used up");
      if (item.Price == 0) report.Warning(where + " costs nothing");
      if (item.FeatureIDs.empty()) report.Warning(where + " is a power-up without features");
    }
    for (const auto& featureID : item.FeatureIDs) {
      if (!t.features->HasData(featureID)) {
        report.Error(where + " names the unknown feature \"" + featureID + "\"");
      }
    }
  }
  for (const auto& feature : t.features->GetAllData()) {
    const std::string where = "Feature " + feature.DataID();
    const auto& p = *feature.Parameters;
    if (!kFeatureTypes.count(feature.FeatureType)) {
      report.Error(where + " has the unknown type \"" + feature.FeatureType + "\"");
    } else if (feature.FeatureType == ItemFeatureData::TYPE_EXTRA_BULLETS_GAIN) {
      // The fallback of 1 lets a missing modulo pass, so the error is for a modulo that reads as
      // 0. The amount below works the same way.
      if (p.GetProp(ItemFeatureData::PARAM_MODULO).GetUInt(1) == 0) {
        report.Error(where + " has modulo 0, which cannot be evaluated");
      }
      if (p.GetProp(ItemFeatureData::PARAM_AMOUNT).GetUInt(1) == 0) {
        report.Warning(where + " gains no bullets");
      }
    } else if (feature.FeatureType == ItemFeatureData::TYPE_FAKE_ANSWERS_MODIFIER) {
      // A missing amount counts as 2, which lies within the range. Both ends are accepted: 0 and 3
      // pass, -1 and 4 give the warning.
      int amount = p.GetProp(ItemFeatureData::PARAM_FAKE_ANSWERS_AMOUNT).GetInt(2);
      if (amount < 0 || amount > 3)
        report.Warning(where + " fake_answers_amount is clamped to 0..3");
    } else if (feature.FeatureType == ItemFeatureData::TYPE_ANSWER_ERROR_TIME_OVERRIDE) {
      float seconds = 0;
      // TryGetFloat is used instead of a fallback value, because a missing time has to be told
      // apart from a given one. A time of 0 passes.
      if (!p.GetProp(ItemFeatureData::PARAM_TIME_OVERRIDE).TryGetFloat(seconds)) {
        report.Error(where + " has no time_override, so it does nothing");
      } else if (seconds < 0) {
        report.Error(where + " has a negative time_override");
      }
    }
  }
}

}  // namespace sumfire::verification
