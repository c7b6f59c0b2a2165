// Save and load of a long-time player (100 and 1,000 played levels, each with the answers and
// timeline entries of a typical play), as the main thread sees them and as the writer does.
//
// Main thread: BM_MainThreadSave (a save with writing, handed to the background writer),
// BM_MainThreadLoad (a scene start: new player, storage and load, the file unchanged since this
// run wrote it), BM_SceneSwitch (both, as one scene switch does them). Whole work:
// BM_WriteAtOnce (the same save written before it returns), BM_FirstLoad (a load that decodes
// the file, as the first start of a run does without a prefetch), BM_FirstLoadAfterPrefetch
// (the same once the writer decoded it while the window opened), and the parts of each.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/data_folder.hpp"
#include "progression/rewards_processor.hpp"
#include "saveload/save_file.hpp"
#include "saveload/save_writer.hpp"
#include "services/analytics/analytics.hpp"
#include "userdata/tools/save_synth.hpp"
#include "userdata/user_data.hpp"

namespace {
using namespace sumfire;
namespace SLS = Orlo::SaveLoadSystem;

constexpr const char* kSaveFile = "Saves/UserDataCapsule.orlosf";

// The data folder of this run's benchmarks.
engine::DataFolder BenchData() {
  return engine::DataFolder(std::filesystem::temp_directory_path() /
                            ("sumfire_saveload_bench_" + std::to_string(::getpid())));
}

std::filesystem::path BenchFolder() {
  auto folder = BenchData().Root();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

SLS::StorageEnvironment Environment(bool background) {
  SLS::StorageEnvironment environment = SLS::StorageGlobals::GameEnvironment(BenchData());
  environment.BackgroundWrites = background;
  return environment;
}

// A data folder holding a long-time player's save file for the life of one benchmark.
class SavedPlayer {
 public:
  explicit SavedPlayer(const benchmark::State& state) : _folder(BenchFolder()) {
    services::AnalyticsService::Instance().SetSinks({});
    auto player =
        std::make_shared<userdata::UserData>(sumfire::progression::RewardsProcessor::Factory());
    auto storage = SLS::StorageGlobals::CreateStorage({player}, Environment(false));
    storage->Load();
    userdata::AddSynthesizedPlays(*player, static_cast<std::int32_t>(state.range(0)), 1);
    storage->Save(true);
  }
  ~SavedPlayer() {
    SLS::Storage::WaitForPendingWrites();
    std::filesystem::remove_all(_folder);
  }
  SavedPlayer(const SavedPlayer&) = delete;
  SavedPlayer& operator=(const SavedPlayer&) = delete;

  double FileBytes() const {
    return static_cast<double>(std::filesystem::file_size(_folder / kSaveFile));
  }
  // Makes the next load decode the file, as the first load of a run does.
  void ForgetDecoded() const {
    SLS::SaveWriter::Instance().Forget(*SLS::DataFolderFileSystem::ForRoot(_folder), kSaveFile);
  }

 private:
  std::filesystem::path _folder;
};

// The player's storage, loaded as a scene start loads it.
struct LoadedStorage {
  explicit LoadedStorage(bool background = true)
      : storage(SLS::StorageGlobals::CreateStorage({player}, Environment(background))) {
    storage->Load();
  }
  std::shared_ptr<userdata::UserData> player =
      std::make_shared<userdata::UserData>(sumfire::progression::RewardsProcessor::Factory());
  std::unique_ptr<SLS::Storage> storage;
};

void BM_MainThreadSave(benchmark::State& state) {
  SavedPlayer saved(state);
  LoadedStorage loaded;
  for (auto _ : state) {
    loaded.storage->Save(true);
    state.PauseTiming();
    SLS::SaveWriter::Instance().WaitForAll();  // each save written before the next
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = saved.FileBytes();
}

void BM_MainThreadLoad(benchmark::State& state) {
  SavedPlayer saved(state);
  for (auto _ : state) {
    LoadedStorage loaded;
    benchmark::DoNotOptimize(loaded.player->LevelsData()->CurrentLevel);
  }
}

void BM_SceneSwitch(benchmark::State& state) {
  SavedPlayer saved(state);
  auto scene = std::make_unique<LoadedStorage>();
  for (auto _ : state) {
    scene->storage->Save(true);  // the old scene's last save
    scene = std::make_unique<LoadedStorage>();
    state.PauseTiming();
    SLS::SaveWriter::Instance().WaitForAll();
    state.ResumeTiming();
  }
}

void BM_WriteAtOnce(benchmark::State& state) {
  SavedPlayer saved(state);
  LoadedStorage loaded(false);
  for (auto _ : state) loaded.storage->Save(true);
  state.counters["file_bytes"] = saved.FileBytes();
}

// The two halves of a save: the pass over the objects, and writing the file.
void BM_SavePassOnly(benchmark::State& state) {
  SavedPlayer saved(state);
  LoadedStorage loaded(false);
  for (auto _ : state) loaded.storage->Save(false);
}

void BM_FlushAtOnceOnly(benchmark::State& state) {
  SavedPlayer saved(state);
  LoadedStorage loaded(false);
  for (auto _ : state) loaded.storage->Flush();
}

// A first load of a run: nothing decoded, no level records handed over by an earlier scene;
// with `prefetched`, the writer decoded the file meanwhile, as while the window opens.
void FirstLoad(benchmark::State& state, bool prefetched) {
  SavedPlayer saved(state);
  std::unique_ptr<LoadedStorage> loaded;
  for (auto _ : state) {
    state.PauseTiming();
    // Changed since its load: the player of the last round hands nothing to the next load.
    if (loaded) loaded->player->LevelsData()->AddLevelLostCounter(0);
    loaded.reset();
    saved.ForgetDecoded();
    if (prefetched) {
      userdata::PrefetchUserData(BenchData());
      SLS::SaveWriter::Instance().WaitForAll();
    }
    state.ResumeTiming();
    loaded = std::make_unique<LoadedStorage>();
    benchmark::DoNotOptimize(loaded->player->LevelsData()->CurrentLevel);
  }
  state.counters["file_bytes"] = saved.FileBytes();
}

void BM_FirstLoad(benchmark::State& state) {
  FirstLoad(state, false);
}

void BM_FirstLoadAfterPrefetch(benchmark::State& state) {
  FirstLoad(state, true);
}

// Reading the file's three layers alone (decode, integrity value, content JSON).
void BM_ReadFileLayers(benchmark::State& state) {
  SavedPlayer saved(state);
  const auto text = BenchData().ReadAllText(kSaveFile);
  for (auto _ : state) {
    auto result = SLS::SaveFileFormat::ReadFileText(*text, SLS::EncodingType::Base64);
    benchmark::DoNotOptimize(result.Ok);
  }
}

BENCHMARK(BM_MainThreadSave)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainThreadLoad)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneSwitch)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAtOnce)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePassOnly)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlushAtOnceOnly)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoad)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoadAfterPrefetch)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileLayers)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
