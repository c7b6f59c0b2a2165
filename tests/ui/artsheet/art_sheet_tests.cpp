/*
 * Checks the art sheet's layout against the shipped content, working on the computed cells alone
 * without drawing them. One test compares the laid-out paths with those found by walking the disk;
 * the other lays the sheet out at three widths and checks bounds, overlaps and folder titles.
 */
#include "ui/artsheet/art_sheet.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/resources.hpp"

namespace sumfire::ui::artsheet {
namespace {

class ArtSheetTest : public ::testing::Test {
 protected:
  const engine::Resources content{SUMFIRE_TEST_CONTENT_DIR};
};

// Every picture file of the shipped content, found by walking the folders on disk.
std::set<std::string> PictureFilesOnDisk() {
  const std::filesystem::path root = SUMFIRE_TEST_CONTENT_DIR;
  std::set<std::string> paths;
  for (const char* top : {"Sprites", "UI"}) {
    // The directory iterator throws on a missing folder, so an absent one is skipped.
    if (!std::filesystem::exists(root / top)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() ||
          !engine::Resources::KindMatches(entry.path(), engine::ResourceKind::Picture))
        continue;
      // Brings the file to the form of a cell's path: relative, no extension, forward slashes.
      // Sprites/a/b.png becomes Sprites/a/b.
      auto relative = std::filesystem::relative(entry.path(), root);
      relative.replace_extension();
      paths.insert(relative.generic_string());
    }
  }
  return paths;
}

TEST_F(ArtSheetTest, ShowsEveryPictureOfTheContentOnce) {
  const ArtSheetLayout layout = LayOutArtSheet(content, 1440);
  std::set<std::string> shown;
  for (const auto& cell : layout.cells)
    EXPECT_TRUE(shown.insert(cell.path).second) << cell.path << " is shown twice";
  // A picture in a folder the sheet does not list (or a nested folder) would be left out.
  EXPECT_EQ(shown, PictureFilesOnDisk());
  // Two empty sets would also be equal, so this makes sure that content was really found.
  EXPECT_GT(shown.size(), 100u);
}

TEST_F(ArtSheetTest, CellsStayOnTheSheetAndNeverOverlap) {
  for (float width : {1440.0f, 700.0f, 200.0f}) {
    SCOPED_TRACE(width);
    const ArtSheetLayout layout = LayOutArtSheet(content, width);
    const float half = layout.cellSize / 2;
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
      const auto& a = layout.cells[i];
      EXPECT_GE(a.centre.x - half, 0);
      // A sheet too narrow for one cell plus 48 may run past its width: a cell of 180 at width 200
      // would be allowed up to 228.
      EXPECT_LE(a.centre.x + half, std::max(width, layout.cellSize + 48));
      EXPECT_LE(a.centre.y + half, layout.height);
      for (std::size_t j = i + 1; j < layout.cells.size(); ++j) {
        const auto& b = layout.cells[j];
        // Equal squares are apart once their centres differ by a full cell size on either axis;
        // touching edges pass.
        const bool apart = std::abs(a.centre.x - b.centre.x) >= layout.cellSize ||
                           std::abs(a.centre.y - b.centre.y) >= layout.cellSize;
        EXPECT_TRUE(apart) << a.path << " overlaps " << b.path;
      }
    }
    // Each folder is titled once, at its first cell.
    std::set<std::string> titled;
    for (const auto& cell : layout.cells) {
      if (cell.startsFolder) {
        EXPECT_TRUE(titled.insert(cell.folder).second) << cell.folder;
      }
    }
    // With repeats ruled out above, equal counts mean that a listed folder without a titled cell
    // fails here.
    EXPECT_EQ(titled.size(), ArtFolders().size());
  }
}

}  // namespace
}  // namespace sumfire::ui::artsheet
