#pragma once
// Fonts through SDL_ttf. Three faces, each in a regular and a bold weight: the reading face
// (Andika, made for young readers: unambiguous digits, a clear × and ÷), the
// dyslexia-friendly face (OpenDyslexic) and the fallback face (DejaVu Sans), which draws every
// glyph the chosen face lacks. Files are taken from content/Fonts/ when present, else from the
// system's font packages; a face whose files are missing is replaced by the fallback face.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/resources.hpp"
#include "engine/render/fonts.hpp"

struct _TTF_Font;
struct SDL_Surface;

namespace sumfire::engine::sdl {

struct FontFiles {
  std::filesystem::path regular;
  std::filesystem::path bold;
};

struct FontFaces {
  FontFiles reading;
  FontFiles dyslexic;
  FontFiles fallback;
};

class TtfFonts final : public render::IFontMetrics {
 public:
  // Throws std::runtime_error when not even the fallback face can be opened.
  explicit TtfFonts(FontFaces faces);
  // The default faces of the build's content folder.
  TtfFonts();
  // One file for every face and weight.
  explicit TtfFonts(const std::filesystem::path& fontFile);
  ~TtfFonts() override;
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  // In the current face (render::Fonts::Face()).
  Vector2 Measure(std::string_view utf8, int pixelSize) override;
  Vector2 MeasureBold(std::string_view utf8, int pixelSize) override;
  float LineHeight(int pixelSize) override;
  Vector2 Measure(std::string_view utf8, int pixelSize, bool bold, render::FontFace face);
  // White text with alpha, or null for empty text. The caller frees the surface.
  SDL_Surface* Render(std::string_view utf8, int pixelSize, bool bold = false,
                      render::FontFace face = render::Fonts::Face());
  // True when the face itself (not the fallback) has a glyph for every character.
  bool FaceCovers(std::string_view utf8, render::FontFace face, bool bold = false);
  // The family name of the font drawing the face ("Andika"), for checks and logs.
  std::string FamilyName(render::FontFace face, bool bold = false);

  // The fonts bundled in the content folder's Fonts/, else the system's.
  static FontFaces DefaultFaces(
      const std::filesystem::path& contentRoot = Resources::DefaultRoot());
  // The fallback face's regular file.
  static std::filesystem::path DefaultFontFile();

 private:
  struct Run {
    std::string text;
    _TTF_Font* font;
  };
  const std::filesystem::path& FileOf(render::FontFace face, bool bold) const;
  _TTF_Font* Open(const std::filesystem::path& file, int pixelSize);
  // The text split where the face lacks glyphs that the fallback face has.
  std::vector<Run> Runs(std::string_view utf8, int pixelSize, bool bold, render::FontFace face);
  FontFaces _faces;
  std::map<std::pair<std::string, int>, _TTF_Font*> _fonts;
};

}  // namespace sumfire::engine::sdl
