#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/picture.hpp"
#include "engine/sdl/sdl_graphics.hpp"
#include "engine/sdl/sdl_textures.hpp"

namespace sumfire::engine::sdl {
namespace {

std::shared_ptr<TtfFonts> SharedFonts() {
  static auto fonts = std::make_shared<TtfFonts>();
  return fonts;
}

TEST(TtfFonts, MeasuresGrowWithTextAndSizeAndKnowTimesAndDivide) {
  auto& fonts = *SharedFonts();
  const Vector2 small = fonts.Measure("7 x 3", 20);
  const Vector2 big = fonts.Measure("7 x 3", 40);
  EXPECT_GT(small.x, 10);
  EXPECT_GT(big.x, small.x * 1.6f);
  EXPECT_GT(fonts.Measure("7 x 3 = 21", 20).x, small.x);
  EXPECT_GT(fonts.LineHeight(20), 18);
  // × and ÷ have real glyphs: as wide as a digit-ish character, not zero.
  EXPECT_GT(fonts.Measure("\xC3\x97", 30).x, 8);
  EXPECT_GT(fonts.Measure("\xC3\xB7", 30).x, 8);
}

TEST(TtfFonts, ReadingFacesDrawTheDigitsAndOperatorsAndTheFallbackFillsMissingGlyphs) {
  const FontFaces faces = TtfFonts::DefaultFaces();
  if (faces.reading.regular.empty() || faces.dyslexic.regular.empty())
    GTEST_SKIP() << "fonts-sil-andika and fonts-opendyslexic are not installed";
  TtfFonts fonts(faces);
  EXPECT_EQ(fonts.FamilyName(render::FontFace::Reading), "Andika");
  EXPECT_EQ(fonts.FamilyName(render::FontFace::Reading, true), "Andika");
  EXPECT_EQ(fonts.FamilyName(render::FontFace::Dyslexic), "OpenDyslexic");
  EXPECT_EQ(fonts.FamilyName(render::FontFace::Dyslexic, true), "OpenDyslexic");
  const std::string sums = "0123456789 + \xE2\x88\x92 \xC3\x97 \xC3\xB7 =";
  for (auto face : {render::FontFace::Reading, render::FontFace::Dyslexic}) {
    SCOPED_TRACE(static_cast<int>(face));
    EXPECT_TRUE(fonts.FaceCovers(sums, face, false));
    EXPECT_TRUE(fonts.FaceCovers(sums, face, true));
    // The bold weight is really another font: wider than the regular one.
    EXPECT_GT(fonts.Measure("7 x 3 = 21", 40, true, face).x,
              fonts.Measure("7 x 3 = 21", 40, false, face).x);
  }
  EXPECT_NE(fonts.Measure("7 x 3 = 21", 40, false, render::FontFace::Reading).x,
            fonts.Measure("7 x 3 = 21", 40, false, render::FontFace::Dyslexic).x);
  // The reading face has no star; the fallback face draws it, on the same line as the digits.
  const std::string star = "\xE2\x98\x85";
  ASSERT_FALSE(fonts.FaceCovers(star, render::FontFace::Reading));
  const float starWidth = fonts.Measure(star, 40, false, render::FontFace::Reading).x;
  EXPECT_GT(starWidth, 10);
  const float digits = fonts.Measure("77", 40, false, render::FontFace::Reading).x;
  SDL_Surface* mixed = fonts.Render("7" + star + "7", 40, false, render::FontFace::Reading);
  ASSERT_NE(mixed, nullptr);
  EXPECT_NEAR(static_cast<float>(mixed->w), digits + starWidth, 2.0f);
  EXPECT_GE(static_cast<float>(mixed->h), fonts.LineHeight(40) * 0.8f);
  SDL_FreeSurface(mixed);
}

TEST(SdlGraphics, OffscreenDrawsTintedPicturesRotatedQuadsAndText) {
  auto graphics = SdlGraphics::CreateOffscreen(200, 100, SharedFonts());
  render::PictureLibrary library(std::make_shared<Resources>(Resources::DefaultRoot()));
  render::DrawList list;
  list.SetClearColor(Color{0, 0, 0.5f, 1});
  list.AddPicture(library.White(), render::RectCorners(10, 10, 50, 30), Color{1, 0, 0, 1},
                  {50, 30});
  // Half transparent green over the red: blended.
  list.AddPicture(library.White(), render::RectCorners(30, 20, 20, 10), Color{0, 1, 0, 0.5f},
                  {20, 10});
  // A quad turned 180 degrees (corners given from the bottom right) still covers its rect.
  list.AddPicture(library.White(),
                  render::Corners{Vector2{190, 90}, {150, 90}, {150, 60}, {190, 60}},
                  Color::White(), {40, 30});
  list.AddText("Sumfire", 28, render::RectCorners(70, 10, 100, 34), Color::White());
  graphics->Draw(list);

  const Color bg = graphics->ReadPixel(5, 95);
  EXPECT_NEAR(bg.b, 0.5f, 0.01f);
  const Color red = graphics->ReadPixel(15, 15);
  EXPECT_NEAR(red.r, 1, 0.01f);
  EXPECT_NEAR(red.g, 0, 0.01f);
  const Color mix = graphics->ReadPixel(40, 25);
  EXPECT_NEAR(mix.r, 0.5f, 0.03f);
  EXPECT_NEAR(mix.g, 0.5f, 0.03f);
  const Color turned = graphics->ReadPixel(170, 75);
  EXPECT_NEAR(turned.r, 1, 0.01f);
  EXPECT_NEAR(turned.b, 1, 0.01f);
  int textPixels = 0;
  for (int y = 10; y < 44; ++y)
    for (int x = 70; x < 170; ++x)
      if (graphics->ReadPixel(x, y).r > 0.6f) ++textPixels;
  EXPECT_GT(textPixels, 80);
  EXPECT_LT(textPixels, 2500);

  const auto file = std::filesystem::temp_directory_path() /
                    ("sumfire_sdl_test_" + std::to_string(::getpid())) / "shot.png";
  EXPECT_TRUE(graphics->SavePng(file));
  EXPECT_GT(std::filesystem::file_size(file), 100u);
  std::filesystem::remove_all(file.parent_path());
}

TEST(SdlGraphics, APartOfAPictureIsDrawnIntoTheWholeQuad) {
  auto graphics = SdlGraphics::CreateOffscreen(100, 100, SharedFonts());
  render::PictureLibrary library(std::make_shared<Resources>(Resources::DefaultRoot()));
  // Four columns: red, green, blue, white.
  const std::uint8_t columns[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 4; ++y)
    for (const auto& c : columns) rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
  const auto picture =
      library.FromTexture(std::make_shared<render::Texture>(4, 4, std::move(rgba)));
  render::DrawList list;
  // The third column alone, over the whole left half; the first two over the right half.
  list.AddPicture(picture, render::RectCorners(0, 0, 50, 100), Color::White(), {4, 4},
                  Rect{0.5f, 0, 0.25f, 1});
  list.AddPicture(picture, render::RectCorners(50, 0, 50, 100), Color::White(), {4, 4},
                  Rect{0, 0, 0.5f, 1});
  graphics->Draw(list);
  for (int x : {5, 25, 45}) {
    const Color blue = graphics->ReadPixel(x, 50);
    EXPECT_NEAR(blue.b, 1, 0.02f) << x;
    EXPECT_NEAR(blue.r, 0, 0.02f) << x;
  }
  EXPECT_NEAR(graphics->ReadPixel(55, 50).r, 1, 0.02f);
  EXPECT_NEAR(graphics->ReadPixel(95, 50).g, 1, 0.02f);
}

TEST(SdlGraphics, SvgIsRasterisedAtDrawnSizeAndMissingShowsChecker) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("sumfire_svg_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "UI");
  std::ofstream(dir / "UI" / "Disc.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 "
         "10\">"
         "<circle cx=\"5\" cy=\"5\" r=\"5\" fill=\"#00ff00\"/></svg>";
  render::PictureLibrary library(std::make_shared<Resources>(dir));
  ScopedLogCapture log(true);
  auto disc = library.Load("UI/Disc");
  auto missing = library.Load("UI/Nope");
  auto graphics = SdlGraphics::CreateOffscreen(200, 100, SharedFonts());
  render::DrawList list;
  list.AddPicture(disc, render::RectCorners(0, 0, 100, 100), Color::White(), {100, 100});
  list.AddPicture(missing, render::RectCorners(120, 20, 64, 64), Color::White(), {64, 64});
  graphics->Draw(list);
  EXPECT_NEAR(graphics->ReadPixel(50, 50).g, 1, 0.02f);  // centre of the disc
  EXPECT_LT(graphics->ReadPixel(3, 3).g, 0.1f);          // corner outside the circle
  const Color a = graphics->ReadPixel(125, 25);
  const Color b = graphics->ReadPixel(125 + 32, 25);
  EXPECT_NE(a.r > 0.5f, b.r > 0.5f);  // checker squares alternate
  EXPECT_TRUE(log.Sink().Contains(LogLevel::Warning, "UI/Nope"));
  std::filesystem::remove_all(dir);
}

// A picture whose size animates (a zoom, a resize) must not keep a raster of every size it
// passed through; two sizes drawn in the same frame both stay.
TEST(SdlGraphics, AnSvgKeepsOnlyTheRastersOfTheSizesItIsDrawnAt) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("sumfire_svg_sizes_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "UI");
  std::ofstream(dir / "UI" / "Disc.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 "
         "10\"><circle cx=\"5\" cy=\"5\" r=\"5\" fill=\"#00ff00\"/></svg>";
  render::PictureLibrary library(std::make_shared<Resources>(dir));
  auto disc = library.Load("UI/Disc");
  auto graphics = SdlGraphics::CreateOffscreen(300, 300, SharedFonts());
  render::DrawList list;
  for (float size : {40.0f, 60.0f, 90.0f, 140.0f, 220.0f}) {
    list.Clear();
    list.AddPicture(disc, render::RectCorners(0, 0, size, size), Color::White(), {size, size});
    graphics->Draw(list);
    EXPECT_EQ(graphics->CachedTextures(), 1u) << "drawn at " << size;
  }
  EXPECT_NEAR(graphics->ReadPixel(110, 110).g, 1, 0.02f);  // the last size is the one shown
  list.Clear();
  list.AddPicture(disc, render::RectCorners(0, 0, 40, 40), Color::White(), {40, 40});
  list.AddPicture(disc, render::RectCorners(50, 50, 220, 220), Color::White(), {220, 220});
  graphics->Draw(list);
  graphics->Draw(list);
  EXPECT_EQ(graphics->CachedTextures(), 2u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sumfire::engine::sdl

namespace sumfire::engine::sdl {
namespace {

TEST(SdlGraphics, ClipRectanglesLimitDrawingUntilTurnedOff) {
  auto graphics = SdlGraphics::CreateOffscreen(100, 100, SharedFonts());
  render::PictureLibrary library(std::make_shared<Resources>(Resources::DefaultRoot()));
  render::DrawList list;
  list.SetClip(Rect{20, 20, 30, 30});
  list.AddPicture(library.White(), render::RectCorners(0, 0, 100, 100), Color{1, 0, 0, 1},
                  {100, 100});
  list.SetClip(std::nullopt);
  list.AddPicture(library.White(), render::RectCorners(80, 80, 20, 20), Color{0, 1, 0, 1},
                  {20, 20});
  graphics->Draw(list);
  EXPECT_NEAR(graphics->ReadPixel(30, 30).r, 1, 0.01f);  // inside the clip
  EXPECT_NEAR(graphics->ReadPixel(10, 10).r, 0, 0.01f);  // outside it
  EXPECT_NEAR(graphics->ReadPixel(90, 90).g, 1, 0.01f);  // after clipping was turned off
}

}  // namespace
}  // namespace sumfire::engine::sdl

namespace sumfire::engine::sdl {
namespace {

TEST(SdlTextures, DecodeFilesAndResourcesIntoPixels) {
  auto texture = LoadTextureResource(Resources(SUMFIRE_TEST_CONTENT_DIR),
                                     "UI/Gallery/Star");  // an SVG of the repository's content
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), 32);
  EXPECT_EQ(texture->Height(), 32);
  const auto& px = texture->Rgba();
  EXPECT_EQ(px[(16 * 32 + 16) * 4 + 3], 255);  // opaque in the middle of the disc
  EXPECT_EQ(px[3], 0);                         // clear in the corner
  ScopedLogCapture log(true);
  EXPECT_EQ(LoadTextureResource(Resources(SUMFIRE_TEST_CONTENT_DIR), "UI/Nothing"), nullptr);
  EXPECT_EQ(LoadTextureFile("/nonexistent/picture.png"), nullptr);
  EXPECT_TRUE(log.Sink().Contains(LogLevel::Warning, "Cannot read the picture"));
}

}  // namespace
}  // namespace sumfire::engine::sdl

namespace sumfire::engine::sdl {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

// One frame: a backdrop, two overlapping quads, a clipped quad and a line of text.
struct Frame {
  Color clear{0, 0, 0.3f, 1};
  render::Corners a = render::RectCorners(4, 4, 20, 16);
  Color aColor{1, 0, 0, 1};
  render::Corners b = render::RectCorners(14, 10, 20, 16);
  Color bColor{0, 1, 0, 0.5f};
  bool bFirst = false;
  bool withB = true;
  Rect clip{40, 0, 10, 48};
  std::string text = "7";
};

render::DrawList ListOf(const Frame& f, render::PictureLibrary& library) {
  render::DrawList list;
  list.SetClearColor(f.clear);
  list.AddPicture(library.White(), render::RectCorners(0, 30, kW, 18), Color{0.2f, 0.2f, 0.2f, 1},
                  {kW, 18});
  auto addA = [&] { list.AddPicture(library.White(), f.a, f.aColor, {20, 16}); };
  auto addB = [&] {
    if (f.withB) list.AddPicture(library.White(), f.b, f.bColor, {20, 16});
  };
  if (f.bFirst) {
    addB();
    addA();
  } else {
    addA();
    addB();
  }
  list.SetClip(f.clip);
  list.AddPicture(library.White(), render::RectCorners(30, 20, 30, 20), Color{1, 1, 0, 1},
                  {30, 20});
  list.SetClip(std::nullopt);
  list.AddText(f.text, 14, render::RectCorners(50, 2, 12, 16), Color::White());
  return list;
}

// "" when both outputs are the same, else the first pixel that differs.
std::string FirstDifference(SdlGraphics& a, SdlGraphics& b) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Color p = a.ReadPixel(x, y);
      const Color q = b.ReadPixel(x, y);
      if (!(p == q))
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p.r) +
               " " + std::to_string(p.g) + " " + std::to_string(p.b) + " against " +
               std::to_string(q.r) + " " + std::to_string(q.g) + " " + std::to_string(q.b);
    }
  return "";
}

// "" when every pixel that differs between the two outputs lies in one of the rectangles,
// else the first one that does not.
std::string OutsideRegions(SdlGraphics& a, SdlGraphics& b,
                           const std::vector<std::array<int, 4>>& regions) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (a.ReadPixel(x, y) == b.ReadPixel(x, y)) continue;
      bool inside = false;
      for (const auto& r : regions)
        inside = inside || (x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3]);
      if (!inside) return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

// A frame drawn after another in retained mode repaints every pixel that differs between the
// two frames, and little else (everything for a new clear colour); the same frame again
// repaints nothing.
TEST(SdlGraphics, RetainedDrawingRepaintsWhatChangedAndNoMore) {
  struct Case {
    const char* name;
    void (*change)(Frame&);
    bool whole;
  };
  const Case cases[] = {
      {"a quad moves", [](Frame& f) { f.a = render::RectCorners(6, 5, 20, 16); }, false},
      {"a colour changes",
       [](Frame& f) {
         f.aColor = Color{0, 0, 1, 1};
       },
       false},
      {"a quad goes", [](Frame& f) { f.withB = false; }, false},
      {"overlapping quads swap", [](Frame& f) { f.bFirst = true; }, false},
      {"the clip narrows",
       [](Frame& f) {
         f.clip = Rect{44, 0, 4, 48};
       },
       false},
      {"the text changes", [](Frame& f) { f.text = "8"; }, false},
      {"the clear colour changes",
       [](Frame& f) {
         f.clear = Color{0.3f, 0, 0, 1};
       },
       true},
  };
  render::PictureLibrary library(std::make_shared<Resources>(Resources::DefaultRoot()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame before;
    Frame after = before;
    c.change(after);
    auto retained = SdlGraphics::CreateOffscreen(kW, kH, SharedFonts());
    retained->SetRetained(true);
    ASSERT_TRUE(retained->Retained());
    retained->Draw(ListOf(before, library));
    EXPECT_EQ(retained->LastPaintedPixels(), kW * kH);  // the first frame is painted whole
    retained->Draw(ListOf(after, library));
    if (c.whole)
      EXPECT_EQ(retained->LastPaintedPixels(), kW * kH);
    else
      EXPECT_LT(retained->LastPaintedPixels(), kW * kH / 2);
    auto oldFrame = SdlGraphics::CreateOffscreen(kW, kH, SharedFonts());
    oldFrame->Draw(ListOf(before, library));
    auto newFrame = SdlGraphics::CreateOffscreen(kW, kH, SharedFonts());
    newFrame->Draw(ListOf(after, library));
    EXPECT_EQ(OutsideRegions(*oldFrame, *newFrame, retained->LastRegions()), "");
    retained->Draw(ListOf(after, library));
    EXPECT_EQ(retained->LastPaintedPixels(), 0);
  }
}

// Drawing into a window's own framebuffer copies only the repainted rectangles there; the
// rest of the framebuffer is left as it is.
TEST(SdlGraphics, DrawToSurfaceCopiesOnlyTheChangedRectangles) {
  render::PictureLibrary library(std::make_shared<Resources>(Resources::DefaultRoot()));
  auto graphics = SdlGraphics::CreateOffscreen(kW, kH, SharedFonts());
  SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(window, nullptr);
  std::vector<SDL_Rect> updated;
  EXPECT_FALSE(graphics->DrawToSurface(ListOf(Frame{}, library), window, updated));
  graphics->SetRetained(true);
  ASSERT_TRUE(graphics->DrawToSurface(ListOf(Frame{}, library), window, updated));
  ASSERT_EQ(updated.size(), 1u);
  EXPECT_EQ(updated[0].w * updated[0].h, kW * kH);
  auto pixel = [&](int x, int y) {
    const auto* p = static_cast<const Uint8*>(window->pixels) + y * window->pitch + x * 4;
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  };
  EXPECT_NEAR(pixel(8, 8).r, 1, 0.01f);  // the red quad
  // A mark far from the change survives the next frame.
  static_cast<Uint8*>(window->pixels)[(44 * window->pitch) + 2 * 4 + 1] = 77;
  Frame moved;
  moved.a = render::RectCorners(6, 4, 20, 16);
  ASSERT_TRUE(graphics->DrawToSurface(ListOf(moved, library), window, updated));
  ASSERT_FALSE(updated.empty());
  EXPECT_LT(updated[0].w * updated[0].h, kW * kH / 2);
  EXPECT_EQ(static_cast<Uint8*>(window->pixels)[(44 * window->pitch) + 2 * 4 + 1], 77);
  EXPECT_NEAR(pixel(5, 8).b, 0.3f, 0.01f);  // uncovered by the move: the clear colour
  EXPECT_NEAR(pixel(25, 8).r, 1, 0.01f);    // newly covered
  // A surface of another size is refused.
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, kW + 1, kH, 32, SDL_PIXELFORMAT_RGBA32);
  EXPECT_FALSE(graphics->DrawToSurface(ListOf(moved, library), other, updated));
  SDL_FreeSurface(other);
  SDL_FreeSurface(window);
}

}  // namespace
}  // namespace sumfire::engine::sdl

namespace sumfire::engine::sdl {
namespace {

// A mostly transparent picture (a star field) is drawn only where it has something to draw:
// the runs must hold every visible pixel and the pixels next to it (filtering reads those),
// and little else; pictures that are small or mostly covered are drawn whole.
constexpr int kSize = 128;

TEST(SdlGraphics, VisibleRunsHoldEveryVisiblePixelAndItsNeighbours) {
  auto picture = [](std::initializer_list<std::pair<int, int>> dots, int size = kSize) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    for (auto [x, y] : dots) {
      const SDL_Rect r{x, y, 1, 1};
      SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 255, 220, 120, 40));
    }
    return s;
  };
  bool opaque = true;
  // Dots inside a cell, on cell borders (15|16, 31|32, 63|64) and in the last corner.
  const std::initializer_list<std::pair<int, int>> dots = {{5, 5},   {15, 15}, {16, 40},  {100, 63},
                                                           {64, 64}, {31, 95}, {127, 127}};
  SDL_Surface* stars = picture(dots);
  const auto runs = VisibleRuns(stars, opaque);
  EXPECT_FALSE(opaque);
  ASSERT_FALSE(runs.empty());
  auto inRuns = [&](int x, int y) {
    const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
    for (const auto& r : runs)
      if (u >= r[0] && u < r[2] && v >= r[1] && v < r[3]) return true;
    return false;
  };
  for (auto [x, y] : dots)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= kSize || py >= kSize) continue;
        EXPECT_TRUE(inRuns(px, py)) << px << "," << py;
      }
  float area = 0;
  for (const auto& r : runs) area += (r[2] - r[0]) * (r[3] - r[1]);
  EXPECT_LT(area, 0.3f);
  EXPECT_FALSE(inRuns(50, 20));  // far from every dot
  SDL_FreeSurface(stars);

  SDL_Surface* empty = picture({});
  const auto none = VisibleRuns(empty, opaque);
  ASSERT_EQ(none.size(), 1u);  // nothing to draw at all
  EXPECT_EQ(none[0][2] - none[0][0], 0.0f);
  SDL_FreeSurface(empty);

  SDL_Surface* covered = picture({});
  const SDL_Rect most{0, 0, kSize, kSize * 3 / 4};
  SDL_FillRect(covered, &most, SDL_MapRGBA(covered->format, 0, 0, 0, 255));
  EXPECT_TRUE(VisibleRuns(covered, opaque).empty());
  EXPECT_FALSE(opaque);
  SDL_FillRect(covered, nullptr, SDL_MapRGBA(covered->format, 0, 0, 0, 255));
  EXPECT_TRUE(VisibleRuns(covered, opaque).empty());
  EXPECT_TRUE(opaque);
  SDL_FreeSurface(covered);

  SDL_Surface* small = picture({{3, 3}}, 32);
  EXPECT_TRUE(VisibleRuns(small, opaque).empty());
  SDL_FreeSurface(small);
}

}  // namespace
}  // namespace sumfire::engine::sdl

namespace sumfire::engine::sdl {
namespace {

// Layers that stay the same (a backdrop) are painted once into a picture of their own, and a
// repainted rectangle starts from it; when they change the picture is no longer used. Either
// way the frame looks as when drawn afresh.
TEST(SdlGraphics, StillLayersArePaintedOnceAndDroppedWhenTheyChange) {
  render::PictureLibrary library(std::make_shared<Resources>(Resources::DefaultRoot()));
  auto frame = [&](float x, Color backdrop) {
    render::DrawList list;
    list.SetClearColor(Color{0, 0, 0.3f, 1});
    list.AddPicture(library.White(), render::RectCorners(0, 0, kW, kH), backdrop, {kW, kH});
    list.AddPicture(library.White(), render::RectCorners(4, 4, 30, 30), Color{0, 1, 0, 0.5f},
                    {30, 30});
    list.AddPicture(library.White(), render::RectCorners(x, 10, 10, 10), Color{1, 0, 0, 0.7f},
                    {10, 10});
    return list;
  };
  auto fresh = [&](const render::DrawList& list) {
    auto graphics = SdlGraphics::CreateOffscreen(kW, kH, SharedFonts());
    graphics->SetRetained(true);
    graphics->Draw(list);
    return graphics;
  };
  const Color grey{0.4f, 0.4f, 0.4f, 0.6f};
  auto retained = SdlGraphics::CreateOffscreen(kW, kH, SharedFonts());
  retained->SetRetained(true);
  float x = 2;
  for (int i = 0; i < 40; ++i, x += 1) retained->Draw(frame(x, grey));
  EXPECT_EQ(retained->StillCommands(), 2u);  // the backdrop and the green square
  EXPECT_LT(retained->LastPaintedPixels(), kW * kH / 4);
  EXPECT_EQ(FirstDifference(*retained, *fresh(frame(x - 1, grey))), "");
  // The backdrop changes colour: the picture of the old one is not used.
  const Color blue{0.2f, 0.3f, 0.9f, 0.6f};
  retained->Draw(frame(x, blue));
  EXPECT_EQ(retained->StillCommands(), 0u);
  EXPECT_EQ(FirstDifference(*retained, *fresh(frame(x, blue))), "");
}

}  // namespace
}  // namespace sumfire::engine::sdl
