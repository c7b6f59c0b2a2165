// The data folder of an application: one per application, never shared.

#include "engine/core/data_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/application.hpp"

namespace sumfire::engine {
namespace {
namespace fs = std::filesystem;

// Two applications in one process (two tests, a tool beside a game) each read and write their
// own folder; one that was given none uses the default root.
TEST(DataFolderOfApplication, TwoApplicationsWriteToTheirOwnFolders) {
  const fs::path base = fs::path(::testing::TempDir()) / "sumfire_data_folder_two_apps";
  fs::remove_all(base);
  Application first;
  Application second;
  Application unset;
  DataFolder::Use(first, base / "first");
  DataFolder::Use(second, base / "second");
  EXPECT_EQ(DataFolder::Of(first).Root(), base / "first");
  EXPECT_EQ(DataFolder::Of(second).Root(), base / "second");
  EXPECT_EQ(DataFolder::Of(unset).Root(), DataFolder::DefaultRoot());

  ASSERT_TRUE(DataFolder::Of(first).WriteAllText("Settings/x.txt", "first"));
  EXPECT_EQ(DataFolder::Of(first).ReadAllText("Settings/x.txt"), "first");
  EXPECT_FALSE(DataFolder::Of(second).Exists("Settings/x.txt"));
  // Using another root replaces the folder of that application only.
  DataFolder::Use(first, base / "moved");
  EXPECT_FALSE(DataFolder::Of(first).Exists("Settings/x.txt"));
  EXPECT_EQ(DataFolder::Of(second).Root(), base / "second");
  fs::remove_all(base);
}

}  // namespace
}  // namespace sumfire::engine
