// Static database texts: parsing, typed reads, cloning and set strings must never crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/database/quantity_utils.hpp"
#include "data/database/static_database.hpp"
#include "data/records/quest_data.hpp"
#include "data/records/reward_data.hpp"
#include "data/static_database_utils.hpp"
#include "engine/core/log.hpp"

namespace {

using namespace sumfire::data;

// Walks the property tree depth first. The root enters at depth 0 and a node at depth 65 returns
// unread, so recursion stays bounded however deeply the input nests.
void ReadAll(const std::shared_ptr<Properties>& node, int depth) {
  if (depth > 64) return;
  for (const auto& key : node->GetAllPropertyKeys()) {
    Property p = node->GetProp(key);
    (void)p.GetInt(0);
    (void)p.GetUInt(0);
    (void)p.GetLong(0);
    (void)p.GetULong(0);
    (void)p.GetFloat(0);
    (void)p.GetBool(false);
    (void)p.GetList({});
    (void)p.GetPair({});
    // Formatting runs only on depths 0 to 2 and on values of at most 255 characters; the presence
    // test must precede the dereference.
    if (depth < 3 && p.Value && p.Value->size() < 256) {
      (void)StaticDatabaseUtils::LocalizeDatabaseFormatSet(*p.Value, node).GetTranslation();
    }
  }
  for (const auto& key : node->GetAllHoldingPropertyKeys())
    ReadAll(node->FindChild(key), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The static initializer runs once per process, on the first input, so logging is off before
  // anything is parsed.
  static bool quiet = [] {
    sumfire::engine::Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // No try block surrounds this, so an exception escaping from parsing or reading ends the run as
  // a crash.
  auto quests = StaticDatabaseParser::ParseDatabase<QuestData>(text);
  for (const auto& quest : quests->GetAllData()) {
    // The fixed indices below are used however many goals the record holds.
    auto own = quests->GetFirstData(quest.DataID());
    (void)own.GetProgressGoalAtIndex(3);
    (void)own.GetProgressPercentageAtIndex(5, 2, true);
    (void)own.GetKVTagValue("skin_quest");
    (void)own.GetLocalizedDescription().GetTranslation();
    ReadAll(own.GetProperties(), 0);
  }
  auto rewards = StaticDatabaseParser::ParseDatabase<RewardData>(text);
  for (const auto& reward : rewards->GetAllData()) {
    auto copy = reward.Clone();
    (void)QuantityUtils::GetQuantityString(copy.Quantity());
    (void)copy.GetLocalizedName().GetTranslation();
  }
  return 0;
}
