// The durability exercise keeps every change across runs.

#include <gtest/gtest.h>

#include <sstream>

#include "saveload/save_tools.hpp"
#include "saveload/save_writer.hpp"
#include "test_tables.hpp"
#include "userdata/tools/save_stress.hpp"
#include "userdata/tools/save_synth.hpp"
#include "userdata/user_data.hpp"

namespace player_test {
namespace {

TEST_F(PlayerFixture, StressRunsAccumulateAndLeaveASoundFile) {
  std::ostringstream out, err;
  EXPECT_EQ(sumfire::userdata::RunSaveStress(root, 3, out, err), 0);
  EXPECT_EQ(sumfire::userdata::RunSaveStress(root, 4, out, err), 0);
  EXPECT_EQ(out.str(), "3\n7\n");
  std::ostringstream verify;
  EXPECT_EQ(
      Orlo::SaveLoadSystem::RunSaveVerify(root / "Saves" / "UserDataCapsule.orlosf", verify, err),
      0);
  auto player = LoadPlayer();
  EXPECT_EQ(player->LevelsData()->GetLevelData(0).PlayAmount(), 7);
  // The stress run must not touch the analytics store.
  EXPECT_FALSE(std::filesystem::exists(root / "analytics.db"));
}

TEST_F(PlayerFixture, ASynthesizedSaveHoldsEveryPlayWithItsRecords) {
  std::ostringstream out, err;
  ASSERT_EQ(sumfire::userdata::RunSaveSynth(root, 3, 2, out, err), 0) << err.str();
  auto player = LoadPlayer();
  EXPECT_EQ(player->LevelsData()->CurrentLevel, 3);
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    const auto record = player->LevelsData()->GetLevelData(level);
    EXPECT_EQ(record.RecordedLevelState, sumfire::userdata::UserLevelsData::LevelState::Beaten);
    ASSERT_EQ(record.PlayAmount(), 2);
    for (const auto& play : record.AllPlayData()) {
      EXPECT_EQ(play.MathTrackData.size(), 15u);
      EXPECT_EQ(play.EventTrackData.size(), 4u);
    }
  }
  // Never over a save that exists.
  EXPECT_EQ(sumfire::userdata::RunSaveSynth(root, 1, 1, out, err), 1);
  EXPECT_EQ(LoadPlayer()->LevelsData()->CurrentLevel, 3);
}

// Level records parsed ahead from save data are used only by a load of exactly that data.
TEST_F(PlayerFixture, LevelRecordsParsedAheadServeOnlyTheSameStoredText) {
  std::ostringstream out, err;
  ASSERT_EQ(sumfire::userdata::RunSaveSynth(root, 2, 1, out, err), 0) << err.str();
  auto readSaveData = [this] {
    auto capsule = std::make_shared<sumfire::userdata::UserData>();
    return Orlo::SaveLoadSystem::StorageGlobals::CreateStorage(
               {capsule}, Orlo::SaveLoadSystem::StorageGlobals::GameEnvironment(
                              sumfire::engine::DataFolder(root)))
        ->LoadFromDisk(*capsule);
  };
  const auto older = readSaveData();
  {
    auto player = LoadPlayer();
    player->LevelsData()->AddLevelPlayAmount(0, 1, 1.0f);
    LastStorage().Save(true);
    player->LevelsData()->AddLevelLostCounter(0);  // changed since: hands nothing over
    storages.clear();
  }
  sumfire::userdata::UserLevelsData::PrepareFromSaveData(older);
  EXPECT_EQ(LoadPlayer()->LevelsData()->GetLevelData(0).PlayAmount(), 2);
  storages.back()->Load();  // loaded, unchanged: its records go to the next load
  storages.clear();

  sumfire::userdata::UserLevelsData::PrepareFromSaveData(readSaveData());
  auto player = LoadPlayer();
  EXPECT_EQ(player->LevelsData()->GetLevelData(0).PlayAmount(), 2);
  EXPECT_EQ(player->LevelsData()->GetLevelData(1).PlayAmount(), 1);
  EXPECT_EQ(player->LevelsData()->GetLevelData(0).AllPlayData()[0].MathTrackData.size(), 15u);
}

TEST_F(PlayerFixture, APrefetchedSaveLoadsTheSamePlayer) {
  std::ostringstream out, err;
  ASSERT_EQ(sumfire::userdata::RunSaveSynth(root, 4, 2, out, err), 0) << err.str();
  // As at the start of a run: nothing known about the file yet.
  Orlo::SaveLoadSystem::SaveWriter::Instance().Forget(
      *Orlo::SaveLoadSystem::DataFolderFileSystem::ForRoot(root), "Saves/UserDataCapsule.orlosf");
  sumfire::userdata::PrefetchUserData(sumfire::engine::DataFolder(root));
  auto player = LoadPlayer();  // may meet the prefetch still running
  EXPECT_EQ(player->LevelsData()->CurrentLevel, 4);
  EXPECT_EQ(player->LevelsData()->GetLevelData(3).PlayAmount(), 2);
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 123456u);
}

}  // namespace
}  // namespace player_test
