#pragma once
// Rich text and line layout for UI texts.
//
// Rich text understands colour tags, <color=#RRGGBBAA>, <color=#RRGGBB> and a few names
// (<color=red>, <color='olive'>), closed by </color> and nestable; other tags of the same
// shape (<b>, <i>, <size=...>) are removed. A text without rich text shows tags as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/fonts.hpp"

namespace sumfire::engine::render {

struct ColoredSpan {
  std::string text;
  std::optional<Color> color;  // none: the text's own colour
};

std::vector<ColoredSpan> ParseRichText(std::string_view text);
// "#RRGGBBAA", "#RRGGBB", "#RGB" or a colour name; none when not a colour.
std::optional<Color> ParseColor(std::string_view value);
// The visible characters only.
std::string PlainText(std::string_view text, bool richText);

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextRun {
  std::string text;
  Color color;
  bool tagged = false;  // the colour comes from a colour tag
  float x = 0;          // from the left edge of the box
  float width = 0;
};

struct TextLine {
  std::vector<TextRun> runs;
  float width = 0;
  float y = 0;  // top of the line, from the top edge of the box
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;   // widest line
  float height = 0;  // all lines
  float lineHeight = 0;
};

struct TextSettings {
  int pixelSize = 24;
  bool bold = false;
  Color color;
  bool richText = true;
  bool wrap = true;
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
};

// Lays the text out in a box of the given size. Lines break at '\n' and, with wrapping, at
// spaces before a word that would cross the right edge; a word wider than the box (a file
// path) is cut after its last '/', '\\', '-' or '_' that fits, else after the last character
// that fits.
TextLayout LayoutText(std::string_view text, const TextSettings& settings, Vector2 box,
                      IFontMetrics& metrics = Fonts::Metrics());

}  // namespace sumfire::engine::render
