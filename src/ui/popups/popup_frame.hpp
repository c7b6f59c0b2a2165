#pragma once
// The frame every popup of the game is drawn in: a centred panel with the popup frame
// picture, a title on its band and an optional corner close button. Popup templates build
// their frame with it and put their content in `content`. The picture is drawn in nine
// slices, so its title band keeps its height however tall the popup grows, and the content
// always starts below it. Everything of the frame sits in a layer that shrinks the popup
// to the canvas when the window is too small for it (a wide, low window), so every button
// stays on screen.

#include <string>

#include "engine/core/math.hpp"
#include "engine/ui/shrink_to_fit.hpp"

namespace sumfire::engine {
class SceneObject;
namespace ui {
class Button;
}
}  // namespace sumfire::engine

namespace sumfire::ui {
class LocalizedTextDisplay;
}

namespace sumfire {

// Keeps its object's popup inside the canvas less a margin (see ShrinkToFit).
class PopupFit : public engine::ui::ShrinkToFit {
 public:
  static constexpr float MARGIN = 16;

  PopupFit() : ShrinkToFit(Room::Canvas, MARGIN) {}
  PopupFit(const PopupFit& other) : ShrinkToFit(other) {}
};

struct PopupFrame {
  static constexpr float TITLE_BAND = 84;  // height of the title band the picture draws
  static constexpr float PADDING = 28;     // inner margin of the content

  engine::SceneObject* root = nullptr;     // the popup's object (its view goes here)
  engine::SceneObject* fit = nullptr;      // over the root: everything drawn, with PopupFit
  engine::SceneObject* content = nullptr;  // below the title band, inside the padding
  ui::LocalizedTextDisplay* title = nullptr;
  engine::ui::Button* closeButton = nullptr;

  // A frame of the given size, its root named `name`, under `parent`.
  static PopupFrame Build(engine::SceneObject& parent, const std::string& name,
                          engine::Vector2 size);
  // Resizes a built frame (the content follows).
  static void Resize(engine::SceneObject& root, engine::Vector2 size);
  // The frame height whose content area holds `contentHeight` (with a padding's room to spare).
  static constexpr float HeightFor(float contentHeight) {
    return TITLE_BAND + 2 * PADDING + contentHeight;
  }
};

}  // namespace sumfire
