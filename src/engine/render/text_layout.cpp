/*
 * Turns a string, optionally with colour tags, into positioned lines of single-colour runs.
 * ParseRichText splits it into coloured spans, and LayoutText cuts those into words, blanks and
 * line breaks. It then fills lines, merges neighbouring pieces into runs and aligns the result in
 * the box. Every width comes from the metrics passed in, at one pixel size and weight, so breaking
 * and positioning agree. Parsing never fails: whatever is not a well-formed tag stays in the text.
 */
#include "engine/render/text_layout.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace sumfire::engine::render {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The smallest unit of line filling: a word or part of one, a stretch of blanks, or a line break
// with empty text. At most one of space and newline is set; tagged records that the colour came
// from a tag.
struct Piece {
  std::string text;
  Color color;
  bool tagged = false;
  bool space = false;
  bool newline = false;
};

// The bytes of the UTF-8 character that starts with this byte (1 for a stray byte).
std::size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Words wider than the box (a file path, a long name) are cut into pieces that fit: after the
// last '/', '\\', '-' or '_' that fits, else after the last character that fits.
template <typename Width>
std::vector<Piece> BreakLongWords(std::vector<Piece> pieces, float boxWidth, const Width& width) {
  std::vector<Piece> out;
  for (Piece& piece : pieces) {
    // The half pixel of tolerance matches the one in LayoutText's wrap test; with differing
    // values, a piece accepted here could be judged too wide there.
    if (piece.space || piece.newline || width(piece.text) <= boxWidth + 0.5f) {
      out.push_back(std::move(piece));
      continue;
    }
    std::string_view rest = piece.text;
    while (!rest.empty()) {
      std::size_t fits = 0, breakAfter = 0;
      for (std::size_t at = 0; at < rest.size();) {
        // The minimum keeps a character cut off at the end of the text from reaching past it.
        const std::size_t next =
            std::min(rest.size(), at + CharacterLength(static_cast<unsigned char>(rest[at])));
        // The first character is taken even if it is too wide; otherwise nothing would be cut off
        // and the outer loop would not end.
        if (fits > 0 && width(rest.substr(0, next)) > boxWidth + 0.5f) break;
        if (std::string_view("/\\-_").find(rest[at]) != std::string_view::npos) breakAfter = next;
        fits = at = next;
      }
      // With room for five characters, "ab/cdef" fits up to "ab/cd" but is cut after the slash,
      // giving "ab/" and "cdef". A remainder that fits whole is not cut at a separator.
      const std::size_t cut = fits < rest.size() && breakAfter > 0 ? breakAfter : fits;
      Piece part = piece;
      part.text = std::string(rest.substr(0, cut));
      out.push_back(std::move(part));
      rest.remove_prefix(cut);
    }
  }
  return out;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view value) {
  while (!value.empty() && (value.front() == '"' || value.front() == '\'' || value.front() == ' '))
    value.remove_prefix(1);
  while (!value.empty() && (value.back() == '"' || value.back() == '\'' || value.back() == ' '))
    value.remove_suffix(1);
  // Nothing left after stripping quotes and spaces means no colour.
  if (value.empty()) return std::nullopt;
  if (value.front() == '#') {
    value.remove_prefix(1);
    std::vector<int> digits;
    for (char c : value) {
      const int h = Hex(c);
      if (h < 0) return std::nullopt;
      digits.push_back(h);
    }
    auto channel = [&](std::size_t i) {
      // Two hex digits make one channel: "80" is 8 * 16 + 0 = 128, divided by 255.
      return static_cast<float>(digits[i] * 16 + digits[i + 1]) / 255.0f;
    };
    if (digits.size() == 6) return Color{channel(0), channel(2), channel(4), 1};
    if (digits.size() == 8) return Color{channel(0), channel(2), channel(4), channel(6)};
    // The short form repeats each digit, and 17 times the digit does that: 8 gives 136, which is
    // 0x88.
    if (digits.size() == 3)
      return Color{static_cast<float>(digits[0] * 17) / 255.0f,
                   static_cast<float>(digits[1] * 17) / 255.0f,
                   static_cast<float>(digits[2] * 17) / 255.0f, 1};
    return std::nullopt;
  }
  struct Named {
    const char* name;
    Color color;
  };
  static const Named names[] = {
      {"white", {1, 1, 1}},
      {"black", {0, 0, 0}},
      {"red", {1, 0, 0}},
      {"green", {0, 0.5f, 0}},
      {"lime", {0, 1, 0}},
      {"blue", {0, 0, 1}},
      {"yellow", {1, 0.92f, 0.016f}},
      {"cyan", {0, 1, 1}},
      {"aqua", {0, 1, 1}},
      {"magenta", {1, 0, 1}},
      {"orange", {1, 0.65f, 0}},
      {"purple", {0.5f, 0, 0.5f}},
      {"grey", {0.5f, 0.5f, 0.5f}},
      {"gray", {0.5f, 0.5f, 0.5f}},
      {"olive", {0.5f, 0.5f, 0}},
      {"navy", {0, 0, 0.5f}},
      {"teal", {0, 0.5f, 0.5f}},
      {"brown", {0.65f, 0.16f, 0.16f}},
      {"maroon", {0.5f, 0, 0}},
      {"silver", {0.75f, 0.75f, 0.75f}},
  };
  // Names match in any case, so "Red" finds "red".
  const std::string lower = Lower(value);
  for (const auto& n : names)
    if (lower == n.name) return n.color;
  return std::nullopt;
}

std::vector<ColoredSpan> ParseRichText(std::string_view text) {
  std::vector<ColoredSpan> spans;
  // Open colour tags, innermost last. An empty entry means the text's own colour applies.
  std::vector<std::optional<Color>> stack;
  std::string current;
  // Closes the span under the colour in force so far, so it must run before the stack changes.
  auto flush = [&] {
    if (current.empty()) return;
    spans.push_back(ColoredSpan{current, stack.empty() ? std::nullopt : stack.back()});
    current.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    // A tag needs a letter or slash right after the bracket, so "a < b" and "<3" stay as text.
    if (text[i] == '<' && i + 1 < text.size() &&
        (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/')) {
      const std::size_t close = text.find('>', i + 1);
      // Another '<' before the closing '>' makes this one plain text: in "<b <color=red>" only the
      // second opens a tag.
      const std::size_t nextOpen = text.find('<', i + 1);
      if (close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || close < nextOpen)) {
        const std::string_view body = text.substr(i + 1, close - i - 1);
        const std::string lower = Lower(body);
        // The tag name is matched in lower case, but the value is taken from the original body.
        if (lower.rfind("color=", 0) == 0 || lower.rfind("color ", 0) == 0) {
          const auto eq = body.find('=');
          auto color =
              eq == std::string_view::npos ? std::nullopt : ParseColor(body.substr(eq + 1));
          flush();
          // An unreadable colour still pushes an entry, repeating the enclosing one, so that its
          // closing tag does not end the outer colour.
          stack.push_back(color ? color : (stack.empty() ? std::nullopt : stack.back()));
        } else if (lower == "/color") {
          flush();
          // A closing tag without an opening one is ignored.
          if (!stack.empty()) stack.pop_back();
        }
        // Other tags are dropped.
        i = close + 1;
        continue;
      }
    }
    current += text[i];
    ++i;
  }
  // Text after the last tag is still pending; a colour left open lasts to the end.
  flush();
  return spans;
}

std::string PlainText(std::string_view text, bool richText) {
  if (!richText) return std::string(text);
  std::string out;
  for (const auto& span : ParseRichText(text)) out += span.text;
  return out;
}

TextLayout LayoutText(std::string_view text, const TextSettings& settings, Vector2 box,
                      IFontMetrics& metrics) {
  TextLayout layout;
  // A zero or negative size is measured as one pixel.
  const int px = std::max(1, settings.pixelSize);
  layout.lineHeight = metrics.LineHeight(px);
  auto width = [&](std::string_view piece) {
    return (settings.bold ? metrics.MeasureBold(piece, px) : metrics.Measure(piece, px)).x;
  };

  std::vector<ColoredSpan> spans;
  if (settings.richText) {
    spans = ParseRichText(text);
  } else {
    spans.push_back(ColoredSpan{std::string(text), std::nullopt});
  }
  std::vector<Piece> pieces;
  for (const auto& span : spans) {
    // A tag replaces the colour but its alpha is multiplied by the text's own, so fading the text
    // fades tagged parts too: 0.5 in the tag and 0.5 in the settings give 0.25.
    const Color color = span.color ? Color{span.color->r, span.color->g, span.color->b,
                                           span.color->a * settings.color.a}
                                   : settings.color;
    std::size_t i = 0;
    while (i < span.text.size()) {
      const char c = span.text[i];
      if (c == '\n') {
        pieces.push_back(Piece{"", color, span.color.has_value(), false, true});
        ++i;
      } else if (c == ' ' || c == '\t') {
        std::size_t j = i;
        while (j < span.text.size() && (span.text[j] == ' ' || span.text[j] == '\t')) ++j;
        pieces.push_back(
            Piece{span.text.substr(i, j - i), color, span.color.has_value(), true, false});
        i = j;
      } else {
        // A word ends at a blank, a line break or the end of its span, so a colour change inside a
        // word makes two pieces and the line may wrap between them.
        std::size_t j = i;
        while (j < span.text.size() && span.text[j] != ' ' && span.text[j] != '\t' &&
               span.text[j] != '\n')
          ++j;
        pieces.push_back(
            Piece{span.text.substr(i, j - i), color, span.color.has_value(), false, false});
        i = j;
      }
    }
  }

  // Must come before the lines are filled, since that loop moves pieces whole and never splits
  // them.
  if (settings.wrap && box.x > 0) pieces = BreakLongWords(std::move(pieces), box.x, width);

  // Starting with one line means empty text still has the height of one line.
  std::vector<std::vector<Piece>> lines(1);
  float lineWidth = 0;
  for (auto& piece : pieces) {
    if (piece.newline) {
      lines.emplace_back();
      lineWidth = 0;
      continue;
    }
    const float w = width(piece.text);
    // Blanks never start a new line themselves. In a box 100 wide, a 45-pixel word after 60 pixels
    // makes 105 and wraps.
    if (settings.wrap && !piece.space && !lines.back().empty() && lineWidth + w > box.x + 0.5f) {
      // Trailing spaces do not count at the end of a line.
      while (!lines.back().empty() && lines.back().back().space) lines.back().pop_back();
      if (!lines.back().empty()) {
        lines.emplace_back();
        lineWidth = 0;
      }
    }
    // When wrapping, blanks at the start of later lines are dropped, also after an explicit line
    // break; the first line keeps its indentation.
    if (piece.space && lines.back().empty() && settings.wrap && lines.size() > 1) continue;
    lineWidth += w;
    lines.back().push_back(std::move(piece));
  }

  float y = 0;
  for (auto& pieceLine : lines) {
    TextLine line;
    for (auto& piece : pieceLine) {
      // Joins neighbours only if both colour and tagged flag match, so tagged text stays a run of
      // its own even in the same colour as the rest.
      if (!line.runs.empty() && line.runs.back().color == piece.color &&
          line.runs.back().tagged == piece.tagged) {
        line.runs.back().text += piece.text;
      } else {
        line.runs.push_back(TextRun{piece.text, piece.color, piece.tagged, 0, 0});
      }
    }
    float x = 0;
    for (auto& run : line.runs) {
      // Measured again as joined text, because the metrics need not give a run the sum of its
      // pieces' widths.
      run.width = width(run.text);
      run.x = x;
      x += run.width;
    }
    line.width = x;
    line.y = y;
    y += layout.lineHeight;
    layout.width = std::max(layout.width, line.width);
    layout.lines.push_back(std::move(line));
  }
  layout.height = y;

  // Text taller than the box gets a negative offset: 140 in a box of 100, in the middle, starts at
  // -20 and sticks out equally at both ends.
  const float offsetY = settings.vAlign == VAlign::Top      ? 0.0f
                        : settings.vAlign == VAlign::Middle ? (box.y - layout.height) * 0.5f
                                                            : box.y - layout.height;
  for (auto& line : layout.lines) {
    // Each line is aligned by its own width: a 150-pixel line centred in 200 moves right by 25.
    const float offsetX = settings.hAlign == HAlign::Left     ? 0.0f
                          : settings.hAlign == HAlign::Center ? (box.x - line.width) * 0.5f
                                                              : box.x - line.width;
    for (auto& run : line.runs) run.x += offsetX;
    line.y += offsetY;
  }
  return layout;
}

}  // namespace sumfire::engine::render
