// The save file's JSON on the file of a long-time player (1,000 played levels): the file is a
// wrapper document whose string field holds the save data document, whose section values hold
// JSON texts again.
//
// BM_ReadOwn / BM_ReadNlohmann parse the wrapper, then the save data text it holds, with the
// save file's own reader and with nlohmann::json::parse (the figures that keep the own reader
// are in json_reader.hpp). BM_WriteSaveData goes from the save data structures to the file's
// text (the save data document, then the wrapper), as a save does; it writes through
// nlohmann-json, which measured faster than the former hand-written writer (json_text.hpp).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/data_folder.hpp"
#include "progression/rewards_processor.hpp"
#include "saveload/internal/save_data.hpp"
#include "saveload/internal/utils/json_reader.hpp"
#include "saveload/save_file.hpp"
#include "services/analytics/analytics.hpp"
#include "userdata/tools/save_synth.hpp"
#include "userdata/user_data.hpp"

namespace {
using namespace sumfire;
namespace SLS = Orlo::SaveLoadSystem;

// The two JSON layers of a 1,000-level save, made once.
struct SaveTexts {
  std::string wrapper;  // the file after Base64 decoding
  std::string data;     // the save data document inside it
  SLS::Internal::SaveData parsed;
  SLS::Internal::SaveFileWrapper wrapperFields;

  static const SaveTexts& Get() {
    static const SaveTexts texts = Make();
    return texts;
  }

 private:
  static SaveTexts Make() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("sumfire_json_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const engine::DataFolder data(folder);
    services::AnalyticsService::Instance().SetSinks({});
    SLS::StorageEnvironment environment = SLS::StorageGlobals::GameEnvironment(data);
    environment.BackgroundWrites = false;
    auto player = std::make_shared<userdata::UserData>(progression::RewardsProcessor::Factory());
    auto storage = SLS::StorageGlobals::CreateStorage({player}, environment);
    storage->Load();
    userdata::AddSynthesizedPlays(*player, 1000, 1);
    storage->Save(true);
    SLS::Storage::WaitForPendingWrites();
    const auto file = data.ReadAllText("Saves/UserDataCapsule.orlosf");
    std::filesystem::remove_all(folder);
    if (!file) throw std::runtime_error("no save file was written");
    SaveTexts texts;
    auto decoded = SLS::SaveFileFormat::Decode(*file, SLS::StorageGlobals::STORAGE_ENCODING);
    texts.wrapper = decoded ? *decoded : *file;
    std::string reason;
    if (!SLS::Internal::SaveFileWrapperFromJson(texts.wrapper, texts.wrapperFields, reason))
      throw std::runtime_error("the wrapper does not read: " + reason);
    texts.data = texts.wrapperFields.SafeFileText;
    if (!SLS::Internal::SaveDataFromJson(texts.data, texts.parsed, reason))
      throw std::runtime_error("the save data does not read: " + reason);
    return texts;
  }
};

void Counters(benchmark::State& state) {
  const auto& texts = SaveTexts::Get();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(texts.wrapper.size() + texts.data.size()));
  state.counters["wrapper_bytes"] = static_cast<double>(texts.wrapper.size());
  state.counters["data_bytes"] = static_cast<double>(texts.data.size());
}

void BM_ReadOwn(benchmark::State& state) {
  const auto& texts = SaveTexts::Get();
  for (auto _ : state) {
    SLS::Internal::Utils::JsonNode wrapper, data;
    benchmark::DoNotOptimize(SLS::Internal::Utils::JsonReader::Parse(texts.wrapper, wrapper));
    benchmark::DoNotOptimize(SLS::Internal::Utils::JsonReader::Parse(texts.data, data));
  }
  Counters(state);
}

void BM_ReadNlohmann(benchmark::State& state) {
  const auto& texts = SaveTexts::Get();
  for (auto _ : state) {
    nlohmann::json wrapper = nlohmann::json::parse(texts.wrapper);
    nlohmann::json data =
        nlohmann::json::parse(wrapper["SafeFileText"].get_ref<const std::string&>());
    benchmark::DoNotOptimize(data);
  }
  Counters(state);
}

void BM_WriteSaveData(benchmark::State& state) {
  const auto& texts = SaveTexts::Get();
  for (auto _ : state) {
    SLS::Internal::SaveFileWrapper wrapper;
    wrapper.SaveFilePassword = texts.wrapperFields.SaveFilePassword;
    wrapper.SafeFileText = SLS::Internal::SaveDataToJson(texts.parsed);
    std::string file = SLS::Internal::SaveFileWrapperToJson(wrapper);
    benchmark::DoNotOptimize(file);
  }
  Counters(state);
}

BENCHMARK(BM_ReadOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSaveData)->Unit(benchmark::kMillisecond);

}  // namespace
