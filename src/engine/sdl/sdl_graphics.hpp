#pragma once
// Executes draw lists with an SDL renderer: the window's (accelerated or software) or an
// offscreen software surface for screenshots in headless runs. Pictures and text runs are
// turned into textures on demand and cached; entries not drawn for a while are dropped.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/math.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/sdl/sdl_fonts.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace sumfire::engine::sdl {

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

  // Clears and draws every command. Does not present.
  void Draw(const render::DrawList& list);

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
  };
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
  int _width = 0;  // output size of the frame being drawn
  int _height = 0;
};

}  // namespace sumfire::engine::sdl
