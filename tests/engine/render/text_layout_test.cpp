/*
 * Checks how rich text becomes coloured spans and wrapped lines, how picture sizes are read and
 * pictures cached, and what a draw list records. The layout tests replace real fonts with metrics
 * of fixed widths, so expected positions and breaks can be worked out by counting characters.
 * LayoutText is given only the size of a box, so the coordinates of its lines and runs are
 * relative to that box.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/text_layout.hpp"

namespace sumfire::engine::render {
namespace {

// Every character 10 px wide, lines 20 px: numbers in the tests stay readable.
class FixedMetrics final : public IFontMetrics {
 public:
  Vector2 Measure(std::string_view utf8, int) override {
    float n = 0;
    for (unsigned char c : utf8)
      if ((c & 0xC0) != 0x80) n += 1;
    return {n * 10, 20};
  }
  float LineHeight(int) override { return 20; }
};

TEST(RichText, ColourTagsNestAndOtherTagsVanish) {
  // A closing tag returns to the enclosing colour, so "d" is red again after the navy "c". The
  // alpha digits 80 are hexadecimal for 128, hence 128 / 255. The b tag leaves no trace, and "e"
  // has no colour of its own.
  const auto spans = ParseRichText("a<color=#FF000080>b<color=navy>c</color>d</color><b>e</b>");
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(spans[0].text, "a");
  EXPECT_FALSE(spans[0].color);
  EXPECT_EQ(spans[1].text, "b");
  EXPECT_FLOAT_EQ(spans[1].color->r, 1);
  EXPECT_NEAR(spans[1].color->a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(spans[2].text, "c");
  EXPECT_FLOAT_EQ(spans[2].color->b, 0.5f);
  EXPECT_EQ(spans[3].text, "d");
  EXPECT_FLOAT_EQ(spans[3].color->r, 1);
  EXPECT_EQ(spans[4].text, "e");
  EXPECT_FALSE(spans[4].color);
  EXPECT_EQ(PlainText("<color='olive'>7 \xC3\x97 3</color> = ?", true), "7 \xC3\x97 3 = ?");
  // With false the text is taken literally and the tag stays.
  EXPECT_EQ(PlainText("<b>x", false), "<b>x");
  // A "<" that opens no tag is ordinary text, even when a ">" follows later.
  EXPECT_EQ(PlainText("1 < 2 and 3 > 2", true), "1 < 2 and 3 > 2");
}

TEST(RichText, ColourValues) {
  struct Case {
    const char* text;
    bool ok;
    Color color;
  };
  for (const Case& c :
       {Case{"#00FF00", true, {0, 1, 0, 1}}, Case{"#0000FF40", true, {0, 0, 1, 64 / 255.0f}},
        Case{"'red'", true, {1, 0, 0, 1}}, Case{"teal", true, {0, 0.5f, 0.5f, 1}},
        Case{"#12345", false, {}}, Case{"nocolour", false, {}}}) {
    auto color = ParseColor(c.text);
    ASSERT_EQ(color.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*color, c.color) << c.text;
    }
  }
}

TEST(TextLayout, WrapsAtSpacesAlignsAndKeepsColours) {
  FixedMetrics metrics;
  TextSettings settings;
  settings.hAlign = HAlign::Center;
  settings.vAlign = VAlign::Middle;
  settings.color = Color{1, 1, 1, 0.5f};
  // "one two" is 7 characters, 70 wide; with " three" it would be 130, more than 80, so the line
  // breaks there and the space at the break is dropped.
  const auto layout =
      LayoutText("one two <color=#FF0000FF>three</color>", settings, Vector2{80, 100}, metrics);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].runs.size(), 1u);
  EXPECT_EQ(layout.lines[0].runs[0].text, "one two");
  EXPECT_FLOAT_EQ(layout.lines[0].width, 70);
  EXPECT_FLOAT_EQ(layout.lines[0].runs[0].x, 5);  // centred in 80
  EXPECT_EQ(layout.lines[1].runs[0].text, "three");
  EXPECT_FLOAT_EQ(layout.lines[1].runs[0].color.r, 1);
  EXPECT_FLOAT_EQ(layout.lines[1].runs[0].color.g, 0);
  EXPECT_FLOAT_EQ(layout.lines[1].runs[0].color.a, 0.5f);  // the text's alpha still applies
  EXPECT_FLOAT_EQ(layout.lines[0].y, 30);                  // (100 - 40) / 2
  EXPECT_FLOAT_EQ(layout.height, 40);
}

TEST(TextLayout, NoWrapNewlinesRightAlignAndLongWords) {
  FixedMetrics metrics;
  TextSettings settings;
  settings.wrap = false;
  settings.hAlign = HAlign::Right;
  // Right alignment puts a line at box width minus line width: 50 - 70 = -20 for the first, 50 -
  // 20 = 30 for the second.
  auto layout = LayoutText("abc def\ngh", settings, Vector2{50, 40}, metrics);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_FLOAT_EQ(layout.lines[0].runs[0].x, -20);  // 70 wide in 50: sticks out left
  EXPECT_FLOAT_EQ(layout.lines[1].runs[0].x, 30);
  settings.wrap = true;
  settings.hAlign = HAlign::Left;
  // Five characters fit in 50. The long word starts on a line of its own and is cut after every
  // fifth character; its rest "rd" leaves room for " b", 40 in all.
  layout = LayoutText("a verylongword b", settings, Vector2{50, 40}, metrics);
  ASSERT_EQ(layout.lines.size(), 4u);  // a word wider than the box is cut where it must
  EXPECT_EQ(layout.lines[1].runs[0].text, "veryl");
  EXPECT_EQ(layout.lines[2].runs[0].text, "ongwo");
  EXPECT_EQ(layout.lines[3].runs[0].text, "rd b");
  EXPECT_LE(layout.width, 50);
}

TEST(TextLayout, ALongPathBreaksAfterItsSlashesAndKeepsEveryCharacter) {
  FixedMetrics metrics;
  TextSettings settings;
  settings.hAlign = HAlign::Left;
  const std::string path = "/home/anna/.local/share/Reports/report-2026-12-24.html";
  // Twelve characters fit in 120. ".local/" and "share/" together have 13, so they part, while
  // "report-2026-" has exactly 12 and fits; hyphens are break points too.
  auto layout = LayoutText("Saved to " + path, settings, Vector2{120, 200}, metrics);
  std::string joined;
  for (const auto& line : layout.lines) {
    ASSERT_EQ(line.runs.size(), 1u);
    EXPECT_LE(line.runs[0].width, 120);
    // The bar marks each line end, so one comparison checks both the breaks and the characters.
    joined += line.runs[0].text + "|";
  }
  EXPECT_EQ(joined, "Saved to|/home/anna/|.local/|share/|Reports/|report-2026-|12-24.html|");
  // Letters beyond one byte are never cut apart.
  layout = LayoutText("\u00FC\u00FC\u00FC\u00FC", settings, Vector2{25, 200}, metrics);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].runs[0].text, "\u00FC\u00FC");
  // Without wrapping the word stays whole.
  settings.wrap = false;
  EXPECT_EQ(LayoutText(path, settings, Vector2{120, 200}, metrics).lines.size(), 1u);
}

TEST(Pictures, SizesOfPngAndSvgAndMissingFallback) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("sumfire_picture_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "UI");
  {
    // The streams live in their own block: leaving it closes them, so the files are complete
    // before their sizes are read.
    std::ofstream svg(dir / "UI" / "Box.svg");
    svg << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" "
           "height=\"48px\"></svg>";
    std::ofstream vb(dir / "UI" / "ViewBox.svg");
    vb << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 32\"></svg>";
    std::ofstream png(dir / "UI" / "Dot.png", std::ios::binary);
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    7,    0, 0, 1, 2};
    png.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  Vector2 size;
  ASSERT_TRUE(ReadPictureSize(dir / "UI" / "Box.svg", size));
  EXPECT_EQ(size, (Vector2{120, 48}));
  ASSERT_TRUE(ReadPictureSize(dir / "UI" / "ViewBox.svg", size));
  EXPECT_EQ(size, (Vector2{64, 32}));
  ASSERT_TRUE(ReadPictureSize(dir / "UI" / "Dot.png", size));
  // The height's last two bytes are 1 and 2, high byte first: 1 * 256 + 2 = 258. The file holds no
  // pixels, so the size has to come from the header alone.
  EXPECT_EQ(size, (Vector2{7, 258}));

  PictureLibrary library(std::make_shared<Resources>(dir));
  ScopedLogCapture log(true);
  auto box = library.Load("UI/Box");
  EXPECT_TRUE(box->IsSvg());
  EXPECT_EQ(library.Load("UI/Box"), box);  // cached
  auto missing = library.Load("UI/Nothing");
  auto again = library.Load("UI/Nothing");
  EXPECT_TRUE(missing->IsMissing());
  EXPECT_EQ(missing, again);
  EXPECT_EQ(log.Sink().Count(LogLevel::Warning), 1u);  // one warning per path
  EXPECT_TRUE(log.Sink().Contains("UI/Nothing"));
  auto fromTexture = library.FromTexture(Texture::Solid(6, 4, Color::White()));
  EXPECT_EQ(fromTexture->Size(), (Vector2{6, 4}));
  EXPECT_EQ(fromTexture->Pivot(), (Vector2{0.5f, 0.5f}));
  std::filesystem::remove_all(dir);
}

TEST(DrawList, DigestFollowsWhatIsDrawn) {
  PictureLibrary library(std::make_shared<Resources>(Resources::DefaultRoot()));
  DrawList a, b;
  a.AddPicture(library.White(), RectCorners(0, 0, 10, 10), Color::White(), {10, 10});
  b.AddPicture(library.White(), RectCorners(0, 0, 10, 10), Color::White(), {10, 10});
  EXPECT_EQ(a.Digest(), b.Digest());
  b.AddText("x", 12, RectCorners(0, 0, 5, 5), Color::White());
  EXPECT_NE(a.Digest(), b.Digest());
  a.AddPicture(library.White(), RectCorners(0, 0, 10, 10), Color::Clear(),
               {10, 10});  // invisible: skipped
  EXPECT_EQ(a.Size(), 1u);
}

TEST(DrawList, TextRemembersItsWeightAndTheFaceItWasAddedIn) {
  DrawList regular, bold, dyslexic;
  regular.AddText("7", 12, RectCorners(0, 0, 5, 5), Color::White());
  bold.AddText("7", 12, RectCorners(0, 0, 5, 5), Color::White(), true);
  // The face is global state that AddText reads when called. It is set back before the checks,
  // which shows that the command kept its own face and leaves Reading in place for later tests.
  Fonts::SetFace(FontFace::Dyslexic);
  dyslexic.AddText("7", 12, RectCorners(0, 0, 5, 5), Color::White());
  Fonts::SetFace(FontFace::Reading);
  EXPECT_TRUE(bold.Commands()[0].bold);
  EXPECT_EQ(regular.Commands()[0].face, FontFace::Reading);
  EXPECT_EQ(dyslexic.Commands()[0].face, FontFace::Dyslexic);
  // A changed weight or face redraws the frame.
  EXPECT_NE(regular.Digest(), bold.Digest());
  EXPECT_NE(regular.Digest(), dyslexic.Digest());
}

TEST(TextLayout, BoldTextIsMeasuredInTheBoldWeight) {
  class WideBold final : public IFontMetrics {
   public:
    Vector2 Measure(std::string_view utf8, int) override {
      return {10.0f * static_cast<float>(utf8.size()), 20};
    }
    Vector2 MeasureBold(std::string_view utf8, int) override {
      return {12.0f * static_cast<float>(utf8.size()), 20};
    }
    float LineHeight(int) override { return 20; }
  } metrics;
  TextSettings settings;
  settings.wrap = true;
  EXPECT_EQ(LayoutText("12 34", settings, {100, 100}, metrics).width, 50);
  settings.bold = true;
  // Bold words are wider, so the same box wraps sooner.
  EXPECT_EQ(LayoutText("12 34", settings, {100, 100}, metrics).width, 60);
  EXPECT_EQ(LayoutText("12 34", settings, {40, 100}, metrics).lines.size(), 2u);
  settings.bold = false;
  // Five regular characters measure exactly 50, so a line as wide as the box still fits.
  EXPECT_EQ(LayoutText("12 34", settings, {50, 100}, metrics).lines.size(), 1u);
}

}  // namespace
}  // namespace sumfire::engine::render
