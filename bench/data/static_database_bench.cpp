// Parsing static database texts: the shipped tables as the game loads them, large generated
// tables, and a fuzz-sized text with the shapes the fuzzer likes (deep paths, repeated keys,
// malformed lines).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/database/static_database.hpp"
#include "data/records/item_data.hpp"
#include "data/records/item_feature_data.hpp"
#include "data/records/quest_data.hpp"
#include "data/records/reward_data.hpp"
#include "data/records/stat_settings_data.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace {

using namespace sumfire::data;

std::string Table(const char* name) {
  return sumfire::engine::Resources(SUMFIRE_TEST_CONTENT_DIR)
      .LoadText(std::string("Data/") + name)
      .value_or("");
}

struct ShippedTables {
  std::string quests = Table("questsDatabase");
  std::string rewards = Table("rewardsDatabase");
  std::string items = Table("itemsDatabase");
  std::string features = Table("itemFeaturesDatabase");
  std::string stats = Table("statSettingsDatabase");
  std::size_t Bytes() const {
    return quests.size() + rewards.size() + items.size() + features.size() + stats.size();
  }
};

const ShippedTables& Shipped() {
  static const ShippedTables tables;
  return tables;
}

// The five shipped tables into their typed tables, as the settings classes load them.
void BM_ParseShippedTables(benchmark::State& state) {
  const auto& t = Shipped();
  for (auto _ : state) {
    auto quests = StaticDatabaseParser::ParseDatabase<QuestData>(t.quests);
    auto rewards = StaticDatabaseParser::ParseDatabase<RewardData>(t.rewards);
    auto items = StaticDatabaseParser::ParseDatabase<ItemData>(t.items);
    auto features = StaticDatabaseParser::ParseDatabase<ItemFeatureData>(t.features);
    auto stats = StaticDatabaseParser::ParseDatabase<StatSettingsData>(t.stats);
    benchmark::DoNotOptimize(quests.get());
    benchmark::DoNotOptimize(stats.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.Bytes()));
}
BENCHMARK(BM_ParseShippedTables);

// The record trees alone (what `db dump` and every typed table start from).
void BM_ParseShippedTablesTrees(benchmark::State& state) {
  const auto& t = Shipped();
  for (auto _ : state) {
    for (const std::string* text : {&t.quests, &t.rewards, &t.items, &t.features, &t.stats}) {
      auto parsed = StaticDatabaseParser::Parse(*text);
      benchmark::DoNotOptimize(parsed.records.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.Bytes()));
}
BENCHMARK(BM_ParseShippedTablesTrees);

std::string ManyRecords(int count) {
  std::string text = "DATABASE -> version = 1\n";
  for (int i = 0; i < count; ++i) {
    const std::string id = "quest_" + std::to_string(i);
    text += id + " -> type = kill\n";
    text += id + " -> goal = 3\n";
    text += id + " -> params.enemy.kind = ship\n";
  }
  return text;
}

// Records of three lines each: state.range(0) records.
void BM_ParseManyRecords(benchmark::State& state) {
  const std::string text = ManyRecords(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto parsed = StaticDatabaseParser::Parse(text);
    benchmark::DoNotOptimize(parsed.records.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseManyRecords)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

// 16 KB in the fuzzer's favourite shapes: one record with deep paths, many keys, repeated
// paths and malformed lines, parsed into a typed table.
std::string FuzzShaped() {
  std::string text;
  std::string deep = "a";
  for (int i = 0; i < 40; ++i) deep += ".n" + std::to_string(i);
  int line = 0;
  while (text.size() < 16 * 1024) {
    switch (line++ % 5) {
      case 0:
        text += "r -> " + deep + ".k" + std::to_string(line) + " = 1\n";
        break;
      case 1:
        text += "r -> key" + std::to_string(line % 97) + " = v\n";
        break;
      case 2:
        text += "r -> goal = 3\n";
        break;
      case 3:
        text += "broken line without arrow\n";
        break;
      default:
        text += "q" + std::to_string(line) + " -> type = x = y\n";
        break;
    }
  }
  return text;
}

void BM_ParseFuzzShapedText(benchmark::State& state) {
  const std::string text = FuzzShaped();
  sumfire::engine::Log::SetConsoleEnabled(false);
  for (auto _ : state) {
    auto quests = StaticDatabaseParser::ParseDatabase<QuestData>(text);
    benchmark::DoNotOptimize(quests.get());
  }
  sumfire::engine::Log::SetConsoleEnabled(true);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseFuzzShapedText);

}  // namespace
