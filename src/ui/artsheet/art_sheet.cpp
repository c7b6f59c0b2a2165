/*
 * Lays the game's pictures out on one sheet and builds the scene that shows them. LayOutArtSheet()
 * only computes: it walks the folders in the order of ArtFolders() and gives each listed picture a
 * cell. BuildArtSheet() runs it first, because the canvas takes its size from the result, then
 * creates a tile, a picture and a label per cell, and a title where a folder starts. Both steps
 * share the spacing constants.
 */
#include "ui/artsheet/art_sheet.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "localization/localization_system.hpp"

namespace sumfire::ui::artsheet {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::render::PictureLibrary;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

constexpr float kSheetWidth = 1440;
constexpr float kMargin = 24;
constexpr float kCell = 118;  // picture area of a cell
constexpr float kLabel = 20;  // file name under the picture
constexpr float kTitle = 26;  // folder title above a row
constexpr float kGap = 8;
constexpr float kHeader = 150;  // sheet title and the font sample

// The palette's night, panel and rim colours (content/ART.md).
constexpr Color kNight900{0.043f, 0.063f, 0.188f, 1};
constexpr Color kNight700{0.09f, 0.125f, 0.353f, 1};
constexpr Color kGold{1.0f, 0.851f, 0.302f, 1};
constexpr Color kMist{0.541f, 0.576f, 0.722f, 1};

// Takes the centre with y growing downwards, as the layout gives it. The anchor is the parent's
// top left corner and canvas y grows upwards, so y is negated: a centre of (83, 235) becomes the
// position (83, -235).
SceneObject& Placed(SceneObject& parent, std::string name, Vector2 topLeftCentre, Vector2 size) {
  SceneObject& o = parent.CreateChild(std::move(name));
  o.AddComponent<RectTransform>(Vector2{0, 1}, Vector2{0, 1},
                                Vector2{topLeftCentre.x, -topLeftCentre.y}, size);
  return o;
}

Text& Caption(SceneObject& parent, std::string name, std::string text, Vector2 centre, Vector2 size,
              int fontSize, Color color) {
  Text& t = Placed(parent, std::move(name), centre, size)
                .AddComponent<Text>(std::move(text), fontSize, color);
  // A caption is there to be read, so it takes no part in touch tests.
  t.SetRaycastTarget(false);
  return t;
}

}  // namespace

const std::vector<std::string>& ArtFolders() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> folders = {
      "UI/Logo",         "Sprites/Skins",       "Sprites/Enemies",  "Sprites/Effects",
      "Sprites/Versus",  "Sprites/Items",       "Sprites/Rewards",  "Sprites/Platforms",
      "Sprites/Avatars", "Sprites/Challengers", "Sprites/Tutorial", "Sprites/Backgrounds",
      "Sprites/Ads",     "UI/Scenes",           "UI/Kit",           "UI/Icons",
      "UI/Gallery",
  };
  return folders;
}

ArtSheetLayout LayOutArtSheet(const engine::Resources& content, float width) {
  ArtSheetLayout layout;
  layout.width = width;
  layout.cellSize = kCell;
  const float step = kCell + kGap;
  const float rowHeight = kTitle + kCell + kLabel + kGap;
  // n cells need only n - 1 gaps, so one gap is added back before dividing: at width 1440 that is
  // (1440 - 48 + 8) / 126 = 11.1, so 11 columns. A width too narrow for a cell still gets one
  // column.
  const int columns = std::max(1, static_cast<int>((width - 2 * kMargin + kGap) / step));
  int column = 0;
  int row = 0;
  for (const std::string& folder : ArtFolders()) {
    const auto entries = content.List(folder, engine::ResourceKind::Picture);
    if (entries.empty()) continue;
    // A folder whose title would not fit before the row ends starts on the next row.
    if (column > 0 && column + 2 > columns) {
      // Counting from 0, with 11 columns a folder may start in column 9, but not in column 10 or
      // after a full row.
      column = 0;
      ++row;
    }
    bool first = true;
    for (const auto& entry : entries) {
      // Wraps only when another picture needs a place, so a row filled exactly does not add an
      // empty row to the height.
      if (column == columns) {
        column = 0;
        ++row;
      }
      ArtSheetCell cell;
      cell.folder = folder;
      cell.path = entry.path;
      // The first cell's centre is x = 24 + 59 = 83 and y = 150 + 26 + 59 = 235. The next cell is
      // 126 further right, the next row 172 lower.
      cell.centre = {kMargin + column * step + kCell / 2,
                     kHeader + row * rowHeight + kTitle + kCell / 2};
      cell.startsFolder = first;
      first = false;
      layout.cells.push_back(std::move(cell));
      ++column;
    }
  }
  // row is the index of the last row, hence the + 1: a single row gives 150 + 172 + 24 = 346.
  // Without pictures the height of one row is still kept.
  layout.height = kHeader + (row + 1) * rowHeight + kMargin;
  return layout;
}

void BuildArtSheet(engine::Scene& scene) {
  SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.AddComponent<engine::Camera>(5.0f).SetBackgroundColor(kNight900);

  const ArtSheetLayout layout = LayOutArtSheet(engine::Resources::Of(scene.App()), kSheetWidth);
  SceneObject& canvasObject = scene.CreateObject("Canvas");
  canvasObject.AddComponent<RectTransform>();
  // Matched to the width: the whole sheet is as wide as the window, taller sheets run off the
  // bottom of a short window (take the screenshot with a matching --size).
  canvasObject.AddComponent<engine::ui::Canvas>(Vector2{layout.width, layout.height}, 0.0f);

  // The two header lines span y 14 to 74 and 81 to 131, so both end above kHeader, where the first
  // folder title begins.
  Caption(canvasObject, "Title",
          localization::Localization::Instance().Localize("art_sheet_title").GetTranslation(),
          {layout.width / 2, 44}, {layout.width - 2 * kMargin, 60}, 44, Color::White());
  // The digits and operators in the game's face, to check the glyphs.
  // Questions and answers are set in the bold weight.
  Caption(canvasObject, "Glyphs",
          "0 1 2 3 4 5 6 7 8 9   7 \xC3\x97 3 = 21   8 \xC3\xB7 2 = 4   9 + 6 \xE2\x88\x92 5",
          {layout.width / 2, 106}, {layout.width - 2 * kMargin, 50}, 34, kGold)
      .SetBold(true);

  auto& pictures = PictureLibrary::Of(scene.App());
  for (const ArtSheetCell& cell : layout.cells) {
    // For a path without a slash rfind gives npos, and npos + 1 is 0, so the path is kept whole.
    const std::string name = cell.path.substr(cell.path.rfind('/') + 1);
    if (cell.startsFolder) {
      // The box is 600 wide and centred 300 right of the cell's left edge, so the left-aligned
      // text starts at that edge. The 13 is half of kTitle, which centres it in the band above the
      // picture.
      Text& title = Caption(canvasObject, cell.folder + " title",
                            cell.folder.substr(cell.folder.rfind('/') + 1),
                            {cell.centre.x - kCell / 2 + 300, cell.centre.y - kCell / 2 - 13},
                            {600, kTitle}, 20, kGold);
      title.SetAlignment(engine::render::HAlign::Left, engine::render::VAlign::Middle);
    }
    // The tile is 8 units larger than the picture on it, which leaves a rim of 4 on each side.
    Placed(canvasObject, cell.path + " tile", cell.centre, {kCell, kCell})
        .AddComponent<Image>(nullptr, kNight700);
    auto& image = Placed(canvasObject, cell.path, cell.centre, {kCell - 8, kCell - 8})
                      .AddComponent<Image>(pictures.Load(cell.path));
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    Caption(canvasObject, cell.path + " label", name,
            {cell.centre.x, cell.centre.y + kCell / 2 + kLabel / 2}, {kCell + kGap, kLabel}, 13,
            kMist);
  }
}

void RegisterArtSheet(engine::Application& app) {
  app.Scenes().Register(kArtSheetScene, &BuildArtSheet);
}

}  // namespace sumfire::ui::artsheet
