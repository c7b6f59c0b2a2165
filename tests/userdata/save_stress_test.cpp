// The durability exercise keeps every change across runs.

#include <gtest/gtest.h>

#include <sstream>

#include "saveload/save_tools.hpp"
#include "test_tables.hpp"
#include "userdata/tools/save_stress.hpp"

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

}  // namespace
}  // namespace player_test
