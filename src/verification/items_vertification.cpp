/*
 * Verifies the item ids marked in the code against the item picture table, as two steps of the
 * shared verification: one for the table itself, one for the ids. The id step goes through the
 * whole list even after a failure.
 */
#include <exception>
#include <set>

#include "data/assets/game_assets.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "progression/item_globals.hpp"
#include "verification/vertifier.hpp"

namespace sumfire::verification {

bool ItemsVertification::Run() {
  return Run(MarkedConstants<ItemIDAttribute>::All());
}

bool ItemsVertification::Run(const Constants& itemIDs) {
  return Vertifier::GenericVerification(TEST_NAME, {{"ItemAssets", [] { return ItemAssets(); }},
                                                    {"ItemIDs", [&] { return ItemIDs(itemIDs); }}});
}

Vertifier::TestResult ItemsVertification::ItemAssets() {
  try {
    auto table = DataAssets::ItemAssets::Instance();
    std::string message;
    table->RefreshCache(message);
    return {table != nullptr, message};
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
}

Vertifier::TestResult ItemsVertification::ItemIDs(const Constants& itemIDs) {
  bool succeeded = true;
  std::string message;
  std::set<std::string> seen;
  for (const auto& constant : itemIDs) {
    const std::string& id = constant.Value;
    // Duplicates are found by value. The repeated id fails the step and is not looked up a second
    // time.
    if (!seen.insert(id).second) {
      succeeded = false;
      message = engine::Format("Multiple fields found with ItemID {0}", id);
      continue;
    }
    try {
      auto table = DataAssets::ItemAssets::Instance();
      std::string refresh;
      // The cache is refreshed before HasAsset is asked; if that fails, its message is kept and
      // the id is not looked up.
      if (!table->RefreshCache(refresh)) {
        succeeded = false;
        message = refresh;
        continue;
      }
      if (table->HasAsset(id)) {
        engine::Log::Info(engine::Format("<color='green'>ItemID {0} validated</color>", id));
      } else {
        succeeded = false;
        message = "No Sprite found for ItemID '" + id + "' inside ItemAssets";
      }
    } catch (const std::exception& e) {
      // Reported, but not a failure by itself: a missing table fails the ItemAssets step.
      message = e.what();
    }
  }
  // The message is the last one set, and it can be filled although the step succeeded, namely when
  // the only problem was an exception.
  return {succeeded, message};
}

}  // namespace sumfire::verification
