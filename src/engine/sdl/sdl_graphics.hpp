#pragma once
// Executes draw lists with an SDL renderer: the window's (accelerated or software) or an
// offscreen software surface for screenshots in headless runs. Pictures and text runs are
// turned into textures on demand and cached; entries not drawn for a while are dropped.
//
// Retained drawing (the window): the frame is kept in a texture of the output's size, and each
// Draw repaints only the rectangles where its commands differ from the previous frame's (a
// command that moved, changed, came or went: its old and new places), then copies the texture
// to the output. A menu whose only motion is a line of text repaints that line, not the
// full-screen pictures behind it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/sdl/sdl_fonts.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_Vertex;

namespace sumfire::engine::sdl {

// SVG rasters made ahead of time, for the pictures of one draw list at the sizes it draws them:
// made on another thread while the window opens, then handed to the graphics that draw that
// list, so the first frame does not wait for them.
class Rasters {
 public:
  // Touches no renderer: may run on any thread.
  static std::shared_ptr<const Rasters> Make(const render::DrawList& list);
  ~Rasters();
  Rasters(const Rasters&) = delete;
  Rasters& operator=(const Rasters&) = delete;
  std::size_t Size() const { return _surfaces.size(); }
  // The raster for a cache key, or null.
  SDL_Surface* Find(const std::string& key) const;

 private:
  Rasters() = default;
  std::unordered_map<std::string, SDL_Surface*> _surfaces;
};

class SdlGraphics {
 public:
  // Draws with an existing renderer (not owned).
  SdlGraphics(SDL_Renderer* renderer, std::shared_ptr<TtfFonts> fonts);
  // An offscreen software renderer of that size in pixels.
  static std::unique_ptr<SdlGraphics> CreateOffscreen(int width, int height,
                                                      std::shared_ptr<TtfFonts> fonts);
  ~SdlGraphics();
  SdlGraphics(const SdlGraphics&) = delete;
  SdlGraphics& operator=(const SdlGraphics&) = delete;

  // Output size in pixels.
  int Width() const;
  int Height() const;

  // Clears and draws every command (retained: repaints what changed). Does not present.
  void Draw(const render::DrawList& list);

  // Retained: paints like Draw, but copies only the repainted rectangles, into `surface` (the
  // window's own framebuffer, as large as the output) instead of the renderer's output, and
  // gives them for SDL_UpdateWindowSurfaceRects. False (nothing drawn) when not retained or
  // the sizes differ. Where the renderer rasterises on the CPU, presenting a whole frame costs
  // more than everything a menu draws.
  bool DrawToSurface(const render::DrawList& list, SDL_Surface* surface,
                     std::vector<SDL_Rect>& updated);

  // Rasters to use instead of making them while drawing, until the next Draw is done.
  void Use(std::shared_ptr<const Rasters> rasters) { _ready = std::move(rasters); }

  // Off by default. When the renderer has no render targets it stays off.
  void SetRetained(bool on);
  bool Retained() const { return _retained; }
  // The next retained Draw repaints everything (the renderer lost its textures).
  void Invalidate() { _repaintAll = true; }
  // Retained: the leading commands drawn from the still layers picture in the last Draw.
  std::size_t StillCommands() const { return _stillCount; }
  // Output pixels painted by the last Draw, and (retained) the rectangles (x, y, w, h).
  std::int64_t LastPaintedPixels() const { return _painted; }
  const std::vector<std::array<int, 4>>& LastRegions() const { return _regions; }

  // Writes what was drawn last as a PNG. False (and a warning) on failure.
  bool SavePng(const std::filesystem::path& file);
  // RGBA of one output pixel (origin top left); for tests.
  Color ReadPixel(int x, int y);

  std::size_t CachedTextures() const { return _pictures.size() + _texts.size(); }
  TtfFonts& Fonts() { return *_fonts; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
    std::uint64_t serial = 0;  // pictures: the picture's serial
    // Retained, large pictures: where the picture is mostly transparent, the runs of cells
    // (u0, v0, u1, v1 in shares of the picture) that have something to draw; empty: all of it.
    std::vector<std::array<float, 4>> runs;
    bool opaque = false;  // retained: every pixel is opaque
  };
  // A drawable command of the frame: its texture, the quad it covers, the clip it is drawn
  // under (w < 0: none) and the pixels it may touch (within the clip and the output).
  struct Item {
    std::uint64_t digest = 0;
    Entry* entry = nullptr;
    render::Corners quad{};
    Rect source{0, 0, 1, 1};  // the part of the texture drawn
    Color color;
    int clip[4] = {0, 0, -1, -1};
    int box[4] = {0, 0, 0, 0};
  };
  void CollectItems(const render::DrawList& list);
  // Rectangles (x, y, w, h) where this frame's items differ from the previous frame's.
  void Damage(std::vector<std::array<int, 4>>& regions) const;
  // Paints items [first, last) into the current target, everywhere (none) or within one
  // region, over `under` (a picture of the items before `first`) or the clear colour.
  void Paint(Color clear, const std::array<int, 4>* region, std::size_t first, std::size_t last,
             SDL_Texture* under);
  // Retained: how many leading items the still layers picture holds for this frame (0: none),
  // painting it when the frame's leading items stayed the same.
  std::size_t StillLayers(Color clear);
  bool EnsureCanvas();
  // The picture's runs of visible cells, or the whole quad, with its blending.
  void DrawItem(const Item& item);
  // Retained: paints the damage into the canvas; false when there is no canvas.
  bool PaintRetained(const render::DrawList& list);
  // Retained: reads from the canvas, not the output, while alive.
  class ReadCanvas;
  Entry* PictureTexture(const render::DrawCommand& command);
  Entry* TextTexture(const render::DrawCommand& command);
  SDL_Texture* FromSurface(SDL_Surface* surface);
  // The `source` part of the texture (shares of its size) drawn into the corners.
  void DrawQuad(SDL_Texture* texture, const render::Corners& corners, Color color,
                const Rect& source = Rect{0, 0, 1, 1});
  // An SVG picture drawn at a new size: its rasters at other sizes not drawn in this frame go,
  // so a picture whose size animates keeps one or two rasters instead of one per size it passed.
  void DropOtherSizes(std::uint64_t serial);
  void Evict();

  SDL_Renderer* _renderer;
  SDL_Surface* _offscreen = nullptr;  // owned in offscreen mode
  bool _ownsRenderer = false;
  std::shared_ptr<TtfFonts> _fonts;
  std::unordered_map<std::string, Entry> _pictures;
  std::unordered_map<std::string, Entry> _texts;
  std::uint64_t _frame = 0;
  std::shared_ptr<const Rasters> _ready;
  std::vector<Item> _items;
  std::vector<Item> _previous;
  std::vector<std::array<int, 4>> _regions;
  std::vector<SDL_Vertex> _vertices;  // reused by DrawItem
  std::vector<int> _indices;
  bool _retained = false;
  bool _repaintAll = true;
  SDL_Texture* _canvas = nullptr;  // retained: the frame as painted so far
  int _canvasWidth = 0;
  int _canvasHeight = 0;
  Color _previousClear;
  // The still layers: a picture of the frame's first `_stillCount` items (a backdrop that does
  // not move), so that a repainted rectangle starts from it instead of painting them again.
  SDL_Texture* _still = nullptr;
  int _stillWidth = 0;
  int _stillHeight = 0;
  std::size_t _stillCount = 0;
  std::uint64_t _stillDigest = 0;
  std::uint64_t _stillPainted = 0;  // frame
  std::int64_t _painted = 0;
  int _width = 0;  // output size of the frame being drawn
  int _height = 0;
};

// Where a large picture has something to draw: each row of 16-pixel cells as runs of
// consecutive cells in which, or within one pixel of which, some pixel is not wholly
// transparent (filtering reads a pixel beyond the quad it draws), as (u0, v0, u1, v1) in shares
// of the picture. Empty for small (under 64 pixels) or mostly covered pictures, which are drawn
// whole; one empty run for a picture with nothing to draw. `opaque`: no pixel is transparent at
// all. For 32-bit surfaces; others give no runs.
std::vector<std::array<float, 4>> VisibleRuns(SDL_Surface* surface, bool& opaque);

}  // namespace sumfire::engine::sdl
