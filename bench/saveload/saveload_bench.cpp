// Save (with writing) and load of a long-time player: 1,000 played levels, each with the
// answers and timeline entries of a typical play.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/data_folder.hpp"
#include "saveload/save_file.hpp"
#include "services/analytics/analytics.hpp"
#include "userdata/user_data.hpp"

namespace {
using namespace sumfire;
namespace SLS = Orlo::SaveLoadSystem;

constexpr int kAnswersPerLevel = 15;
constexpr int kEventsPerLevel = 4;

std::filesystem::path BenchFolder() {
  auto folder = std::filesystem::temp_directory_path() / "sumfire_saveload_bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A player who has played `levels` levels once each.
void BuildLongTimePlayer(int levels) {
  auto player = std::make_shared<userdata::UserData>();
  auto storage = SLS::StorageGlobals::CreateStorage({player});
  storage->Load();
  auto& data = *player->LevelsData();
  for (int level = 0; level < levels; ++level) {
    data.AddLevelPlayAmount(level / 50 + 1, 10.0f * static_cast<float>(level) + 0.5f);
    for (int e = 0; e < kEventsPerLevel; ++e) {
      TimelineEventTrackData event;
      event.UnscaledTimeSpentInEvent = 12.345678 + e;
      event.ScaledTimeSpentInEvent = 11.111111 + e;
      data.AddEventTrackDataToLevel(event);
    }
    for (int a = 0; a < kAnswersPerLevel; ++a) {
      MathInputTrackData answer;
      answer.EquationString = std::to_string(level % 12 + 1) + "*" + std::to_string(a % 9 + 2);
      answer.Answer = static_cast<float>((level % 12 + 1) * (a % 9 + 2));
      answer.FakeAnswers = {answer.Answer + 1, answer.Answer - 2, answer.Answer + 10};
      answer.TimeToGiveAnswer = 1.75 + 0.01 * a;
      data.AddMathInputDataToLevel(answer);
    }
    data.ProgressToNextLevel(false);
  }
  player->WalletData()->GainCurrency(123456);
  storage->Save(true);
}

// A data folder holding a long-time player's save file for the life of one benchmark.
class SavedPlayer {
 public:
  explicit SavedPlayer(const benchmark::State& state) : _folder(BenchFolder()) {
    engine::DataFolder::SetCurrentRoot(_folder);
    services::AnalyticsService::Instance().SetSinks({});
    BuildLongTimePlayer(static_cast<int>(state.range(0)));
  }
  ~SavedPlayer() { std::filesystem::remove_all(_folder); }
  SavedPlayer(const SavedPlayer&) = delete;
  SavedPlayer& operator=(const SavedPlayer&) = delete;

  double FileBytes() const {
    return static_cast<double>(
        std::filesystem::file_size(_folder / "Saves" / "UserDataCapsule.orlosf"));
  }

 private:
  std::filesystem::path _folder;
};

// The player's storage, loaded as a scene start loads it.
struct LoadedStorage {
  std::shared_ptr<userdata::UserData> player = std::make_shared<userdata::UserData>();
  std::unique_ptr<SLS::Storage> storage = SLS::StorageGlobals::CreateStorage({player});
  LoadedStorage() { storage->Load(); }
};

void BM_SaveWithFlush(benchmark::State& state) {
  SavedPlayer saved(state);
  LoadedStorage loaded;
  for (auto _ : state) loaded.storage->Save(true);
  state.counters["file_bytes"] = saved.FileBytes();
}

// The two halves of a save: the pass over the objects, and writing the file.
void BM_SavePassOnly(benchmark::State& state) {
  SavedPlayer saved(state);
  LoadedStorage loaded;
  for (auto _ : state) loaded.storage->Save(false);
}

void BM_FlushOnly(benchmark::State& state) {
  SavedPlayer saved(state);
  LoadedStorage loaded;
  for (auto _ : state) loaded.storage->Flush();
}

void BM_Load(benchmark::State& state) {
  SavedPlayer saved(state);
  for (auto _ : state) {
    // What a scene start does: a new player and storage, reading the file, then loading it.
    LoadedStorage loaded;
    benchmark::DoNotOptimize(loaded.player->LevelsData()->CurrentLevel);
  }
  state.counters["file_bytes"] = saved.FileBytes();
}

// Reading the file's three layers alone (decode, integrity value, content JSON).
void BM_ReadFileLayers(benchmark::State& state) {
  SavedPlayer saved(state);
  const auto text = engine::DataFolder::Current().ReadAllText("Saves/UserDataCapsule.orlosf");
  for (auto _ : state) {
    auto result = SLS::SaveFileFormat::ReadFileText(*text, SLS::EncodingType::Base64);
    benchmark::DoNotOptimize(result.Ok);
  }
}

BENCHMARK(BM_ReadFileLayers)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWithFlush)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePassOnly)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlushOnly)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
