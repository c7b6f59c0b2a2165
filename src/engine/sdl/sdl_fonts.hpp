#pragma once
// Fonts through SDL_ttf: the bundled sans-serif font (DejaVu Sans from the system's font
// package, or content/Fonts/DejaVuSans.ttf when present) opened at every pixel size in use.

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "engine/render/fonts.hpp"

struct _TTF_Font;
struct SDL_Surface;

namespace sumfire::engine::sdl {

class TtfFonts final : public render::IFontMetrics {
 public:
  // Throws std::runtime_error when no font file can be opened.
  explicit TtfFonts(std::filesystem::path fontFile = DefaultFontFile());
  ~TtfFonts() override;
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  Vector2 Measure(std::string_view utf8, int pixelSize) override;
  float LineHeight(int pixelSize) override;
  // White text with alpha, or null for empty text. The caller frees the surface.
  SDL_Surface* Render(std::string_view utf8, int pixelSize);

  static std::filesystem::path DefaultFontFile();

 private:
  _TTF_Font* Font(int pixelSize);
  std::filesystem::path _file;
  std::map<int, _TTF_Font*> _fonts;
};

}  // namespace sumfire::engine::sdl
