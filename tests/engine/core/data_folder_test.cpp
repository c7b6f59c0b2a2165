// The data folder of an application: one per application, never shared.

#include "engine/core/data_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../scratch_folder.hpp"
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

// The strict form writes only into a folder that exists and names the failed step; the plain
// form makes the folder. A replaced file keeps no temporary beside it.
TEST(WriteFileAtomically, ReplacesWholeFilesAndSaysWhyItCannot) {
  testing::ScratchFolder folder("sumfire_engine_tests");
  const fs::path missing = folder.Root() / "missing" / "a.txt";
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(missing, "text", error));
  EXPECT_EQ(error.rfind("cannot create temporary file: ", 0), 0u) << error;
  EXPECT_FALSE(fs::exists(missing.parent_path()));

  ASSERT_TRUE(WriteFileAtomically(missing, "first"));
  ASSERT_TRUE(WriteFileAtomically(missing, "second", error));
  std::string tmp = missing.string() + ".tmp";
  EXPECT_FALSE(fs::exists(tmp));
  EXPECT_EQ(DataFolder(folder.Root()).ReadAllText("missing/a.txt"), "second");
}

}  // namespace
}  // namespace sumfire::engine
