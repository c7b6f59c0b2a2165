#include "engine/sdl/sdl_fonts.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/resources.hpp"

namespace sumfire::engine::sdl {
namespace {
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 400;
}  // namespace

std::filesystem::path TtfFonts::DefaultFontFile() {
  std::error_code ec;
  const auto bundled = Resources::Current().Root() / "Fonts" / "DejaVuSans.ttf";
  if (std::filesystem::is_regular_file(bundled, ec)) return bundled;
  for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TtfFonts::TtfFonts(std::filesystem::path fontFile) : _file(std::move(fontFile)) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw std::runtime_error(std::string("Cannot start the font renderer: ") + TTF_GetError());
  if (Font(24) == nullptr) {
    throw std::runtime_error("Cannot open the font " + _file.string() + ": " + TTF_GetError());
  }
}

TtfFonts::~TtfFonts() {
  for (auto& [size, font] : _fonts) TTF_CloseFont(font);
  _fonts.clear();
}

_TTF_Font* TtfFonts::Font(int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  if (auto it = _fonts.find(pixelSize); it != _fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(_file.string().c_str(), pixelSize);
  if (font == nullptr) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  _fonts.emplace(pixelSize, font);
  return font;
}

Vector2 TtfFonts::Measure(std::string_view utf8, int pixelSize) {
  TTF_Font* font = Font(pixelSize);
  if (font == nullptr) return render::EstimatedFontMetrics().Measure(utf8, pixelSize);
  int w = 0, h = 0;
  const std::string text(utf8);
  if (text.empty()) return Vector2{0, static_cast<float>(TTF_FontHeight(font))};
  TTF_SizeUTF8(font, text.c_str(), &w, &h);
  return Vector2{static_cast<float>(w), static_cast<float>(h)};
}

float TtfFonts::LineHeight(int pixelSize) {
  TTF_Font* font = Font(pixelSize);
  return font ? static_cast<float>(TTF_FontLineSkip(font)) : 1.2f * static_cast<float>(pixelSize);
}

SDL_Surface* TtfFonts::Render(std::string_view utf8, int pixelSize) {
  TTF_Font* font = Font(pixelSize);
  if (font == nullptr || utf8.empty()) return nullptr;
  const std::string text(utf8);
  return TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace sumfire::engine::sdl
