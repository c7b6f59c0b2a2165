#pragma once
// What a frame draws, in order: textured quads and text runs in output pixels (origin at the
// top left, y down). Scene renderers fill it; a graphics backend executes it. Building the
// list needs no backend, so layout and drawing logic run the same with and without a window.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/fonts.hpp"
#include "engine/render/picture.hpp"

namespace sumfire::engine::render {

// Corners of a quad: the picture's top left, top right, bottom right, bottom left. Flips and
// rotations are just other corner positions.
using Corners = std::array<Vector2, 4>;

struct DrawCommand {
  // Clip: from here on only `clip` is drawn into (an empty optional size: no clipping).
  enum class Kind { Picture, Text, Clip };
  Kind kind = Kind::Picture;
  PicturePtr picture;                 // Picture
  std::string text;                   // Text: one run of a single colour, no tags
  int fontPixels = 0;                 // Text
  bool bold = false;                  // Text: the bold weight
  FontFace face = FontFace::Reading;  // Text: the face chosen when it was added
  Corners corners{};
  Color color;
  // Size the picture is drawn at, in pixels (SVG pictures are rasterised at about this size).
  Vector2 pixelSize;
  // Picture: the part of the picture drawn, as shares of its size (origin at its top left).
  Rect source{0, 0, 1, 1};
  Rect clip;  // Clip: pixels, origin top left; a negative width turns clipping off
};

class DrawList {
 public:
  void Clear() {
    _commands.clear();
    _clear = Color::Black();
  }
  void SetClearColor(Color color) { _clear = color; }
  Color ClearColor() const { return _clear; }
  // The picture (or the `source` part of it) drawn into the corners; `pixelSize` is the size
  // of the whole picture as rasterised, even when only a part of it is drawn.
  void AddPicture(const PicturePtr& picture, const Corners& corners, Color color, Vector2 pixelSize,
                  const Rect& source = Rect{0, 0, 1, 1});
  // Text in the current face (Fonts::Face()).
  void AddText(std::string text, int fontPixels, const Corners& corners, Color color,
               bool bold = false);
  // Restricts what follows to a rectangle (pixels, origin top left); none: no restriction.
  void SetClip(const std::optional<Rect>& clip);
  const std::vector<DrawCommand>& Commands() const { return _commands; }
  std::size_t Size() const { return _commands.size(); }
  // A digest of everything drawn: two lists with the same digest draw the same picture (the
  // window skips presenting frames that did not change).
  std::uint64_t Digest() const;

 private:
  std::vector<DrawCommand> _commands;
  Color _clear = Color::Black();
};

// A digest of one command: two commands with the same digest draw the same pixels under the
// same clip.
std::uint64_t Digest(const DrawCommand& command);

// Axis-aligned corners of a rectangle (x, y = top left in pixels).
Corners RectCorners(float x, float y, float w, float h);

}  // namespace sumfire::engine::render
