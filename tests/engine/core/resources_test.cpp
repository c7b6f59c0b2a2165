// Resources by path over a main content folder and extra roots.

#include "engine/core/resources.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"

namespace sumfire::engine {
namespace {
namespace fs = std::filesystem;

// Missing parent folders are made first, because opening an ofstream creates the file but no
// directories. Binary mode keeps the bytes as given, with no newline translation.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class ResourcesTest : public ::testing::Test {
 protected:
  // The folder carries the running test's name, so tests of this fixture do not touch each other's
  // files. It is cleared first because a run that ended before TearDown may have left files
  // behind.
  void SetUp() override {
    base = fs::path(::testing::TempDir()) /
           ("sumfire_resources_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(base);
    Write(base / "main/Data/table.txt", "main table");
    Write(base / "main/Music/Orbit LOOP.ogg", "ogg");
    Write(base / "main/Formulas/Easy/b.txt", "b");
    Write(base / "extra/Data/table.txt", "extra table");
    Write(base / "extra/Data/generated.json", "{}");
    // Same resource path as the main root's .ogg, but with another extension, so a lookup without
    // extension has a match in both roots.
    Write(base / "extra/Music/Orbit LOOP.wav", "wav");
    Write(base / "extra/Music/Explosion1.wav", "wav");
    Write(base / "extra/Formulas/Easy/a.txt", "a");
    Write(base / "extra/Formulas/Easy/b.txt", "shadowed");
    // Lies beside both roots, one step up from either.
    Write(base / "outside.txt", "secret");
  }
  void TearDown() override { fs::remove_all(base); }
  fs::path base;
};

TEST_F(ResourcesTest, MainRootWinsAndExtraRootsFillIn) {
  Resources resources(base / "main");
  resources.AddRoot(base / "extra");
  resources.AddRoot(base / "extra");  // once only
  EXPECT_EQ(resources.ExtraRoots().size(), 1u);

  EXPECT_EQ(resources.LoadText("Data/table"), "main table");
  EXPECT_EQ(resources.LoadText("Data/generated"), "{}");
  // Both roots can answer this audio path; the main root's .ogg is taken over the extra root's
  // .wav.
  EXPECT_EQ(resources.Find("Music/Orbit LOOP", ResourceKind::Audio),
            base / "main/Music/Orbit LOOP.ogg");
  EXPECT_EQ(resources.Find("Music/Explosion1", ResourceKind::Audio),
            base / "extra/Music/Explosion1.wav");
  EXPECT_FALSE(resources.Find("Music/Missing", ResourceKind::Audio));

  // The folder is merged over both roots: "a" exists only in the extra one, "b" in both, which
  // gives two entries and not three. They come sorted by name, so "a" is first although its root
  // is searched second.
  auto all = resources.LoadAllText("Formulas/Easy/");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].first.path, "Formulas/Easy/a");
  EXPECT_EQ(all[0].second, "a");
  EXPECT_EQ(all[1].first.name, "b");
  EXPECT_EQ(all[1].second, "b");  // the main root's file, not the shadowed one
}

TEST_F(ResourcesTest, PathsLeavingTheRootsAreRefused) {
  ScopedLogCapture capture(true);
  Resources resources(base / "main");
  resources.AddRoot(base / "extra");
  // The file does exist at that place, so an empty result here comes from the refusal and not from
  // a missing file.
  EXPECT_FALSE(resources.LoadText("../outside"));
  // An absolute path needs its own check: joining one to a root with the filesystem "/" operator
  // drops the root altogether.
  EXPECT_FALSE(resources.LoadText((base / "outside").string()));
  EXPECT_TRUE(resources.List("../", ResourceKind::Text).empty());
  EXPECT_TRUE(capture->Contains(LogLevel::Warning, "Refused resource path"));
}

// Each application has its own content folder; using another main root keeps the extra roots
// and is seen by whoever shares the application's resources.
TEST_F(ResourcesTest, TwoApplicationsHaveTheirOwnContentFolders) {
  Application first;
  Application second;
  EXPECT_EQ(Resources::Of(first).Root(), Resources::DefaultRoot());
  // Taken before the main root changes, so the checks on it below show that Use reaches holders of
  // an earlier handle.
  const std::shared_ptr<Resources> shared = Resources::Shared(first);
  Resources::Of(first).AddRoot(base / "extra");
  Resources::Use(first, base / "main");
  // The folder that is an extra root for the first application is the main root here, so
  // "Data/table" gives a different text in each.
  Resources::Use(second, base / "extra");
  EXPECT_EQ(shared->Root(), base / "main");
  EXPECT_EQ(shared->LoadText("Data/generated"), "{}");  // from the kept extra root
  EXPECT_EQ(Resources::Of(first).LoadText("Data/table"), "main table");
  EXPECT_EQ(Resources::Of(second).LoadText("Data/table"), "extra table");
  EXPECT_TRUE(Resources::Of(second).ExtraRoots().empty());
  EXPECT_EQ(Resources(base / "main").WithRoot(base / "extra").Root(), base / "extra");
}

}  // namespace
}  // namespace sumfire::engine
