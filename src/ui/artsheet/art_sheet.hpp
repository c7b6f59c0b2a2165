#pragma once
// "ArtSheet": every picture of the game laid out on one labelled sheet, folder by folder, so
// the whole set can be reviewed at a glance (sumfire --scene ArtSheet, headless screenshots
// too). The pictures are listed from the content folders, so a new file shows up by itself;
// a picture that cannot be drawn shows the missing-picture checker.

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/resources.hpp"

namespace sumfire::engine {
class Application;
class Scene;
}  // namespace sumfire::engine

namespace sumfire::ui::artsheet {

inline constexpr const char* kArtSheetScene = "ArtSheet";

// The picture folders of the game, in sheet order.
const std::vector<std::string>& ArtFolders();

// One picture on the sheet: its folder, its resource path and its cell (canvas units, the
// centre of the cell, origin at the top left of the sheet, y down).
struct ArtSheetCell {
  std::string folder;
  std::string path;
  engine::Vector2 centre;
  bool startsFolder = false;
};

struct ArtSheetLayout {
  float width = 0;
  float height = 0;
  float cellSize = 0;
  std::vector<ArtSheetCell> cells;
};

// Flows the pictures of every folder into rows of the given width; a folder starts where the
// previous one ended, with its title above its first cell.
ArtSheetLayout LayOutArtSheet(const engine::Resources& content, float width);

void BuildArtSheet(engine::Scene& scene);
void RegisterArtSheet(engine::Application& app);

}  // namespace sumfire::ui::artsheet
