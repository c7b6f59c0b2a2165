/*
 * Measures and renders text with SDL_ttf, mixing two fonts in one text where the chosen face lacks
 * a glyph. The constructor settles which file serves each face and weight by opening every one
 * once, so later calls only look a file up and ask Open for it at a size. Open keeps each font it
 * loads until the destructor. Measure and Render both go through Runs, which splits the text by
 * font, so the measured width and the drawn pieces come from the same split.
 */
#include "engine/sdl/sdl_fonts.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace sumfire::engine::sdl {
namespace {
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 400;

// content/Fonts/<name> when present, else the first system file that exists; empty for none.
std::filesystem::path FindFont(const std::filesystem::path& contentRoot, const char* name,
                               std::initializer_list<const char*> system) {
  std::error_code ec;
  const auto bundled = contentRoot / "Fonts" / name;
  if (std::filesystem::is_regular_file(bundled, ec)) return bundled;
  for (const char* candidate : system) {
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

// The next code point of a UTF-8 text (U+FFFD for a broken sequence) and its length.
std::uint32_t NextCodePoint(std::string_view s, std::size_t i, std::size_t& length) {
  // A broken sequence reports length 1, so the caller goes on at the very next byte and always
  // advances. The two bytes C3 A9 trace as: extra is 1, the mask is 0x1F, C3 leaves 3, and 3
  // shifted by 6 with 0x29 added gives 0xE9.
  const auto c = static_cast<unsigned char>(s[i]);
  length = 1;
  if (c < 0x80) return c;
  const int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  // A sequence cut off by the end of the text counts as broken, so the loop below never reads past
  // it.
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return 0xFFFD;
  std::uint32_t cp = c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (next & 0x3F);
  }
  length = static_cast<std::size_t>(extra) + 1;
  return cp;
}
}  // namespace

// A weight that is found nowhere stays an empty path here; the constructor fills it in.
FontFaces TtfFonts::DefaultFaces(const std::filesystem::path& contentRoot) {
  FontFaces faces;
  faces.fallback = {FindFont(contentRoot, "DejaVuSans.ttf",
                             {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/dejavu/DejaVuSans.ttf"}),
                    FindFont(contentRoot, "DejaVuSans-Bold.ttf",
                             {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"})};
  faces.reading = {FindFont(contentRoot, "Andika-Regular.ttf",
                            {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf"}),
                   FindFont(contentRoot, "Andika-Bold.ttf",
                            {"/usr/share/fonts/truetype/andika/Andika-Bold.ttf"})};
  faces.dyslexic = {FindFont(contentRoot, "OpenDyslexic-Regular.otf",
                             {"/usr/share/fonts/opentype/opendyslexic/OpenDyslexic-Regular.otf"}),
                    FindFont(contentRoot, "OpenDyslexic-Bold.otf",
                             {"/usr/share/fonts/opentype/opendyslexic/OpenDyslexic-Bold.otf"})};
  return faces;
}

// Returns a path even when no file was found, so that the constructor's error message can name
// one.
std::filesystem::path TtfFonts::DefaultFontFile() {
  auto file = DefaultFaces().fallback.regular;
  return file.empty() ? std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
                      : file;
}

TtfFonts::TtfFonts() : TtfFonts(DefaultFaces()) {}

TtfFonts::TtfFonts(const std::filesystem::path& fontFile)
    : TtfFonts(FontFaces{{fontFile, fontFile}, {fontFile, fontFile}, {fontFile, fontFile}}) {}

// The order matters: the fallback's regular file must open, its bold weight may borrow the regular
// one, and only then can the other faces borrow from either. 24 is just a size to try the files
// at.
TtfFonts::TtfFonts(FontFaces faces) : _faces(std::move(faces)) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw std::runtime_error(std::string("Cannot start the font renderer: ") + TTF_GetError());
  if (_faces.fallback.regular.empty()) _faces.fallback.regular = DefaultFontFile();
  if (_faces.fallback.bold.empty()) _faces.fallback.bold = _faces.fallback.regular;
  if (Open(_faces.fallback.regular, 24) == nullptr) {
    throw std::runtime_error("Cannot open the font " + _faces.fallback.regular.string() + ": " +
                             TTF_GetError());
  }
  if (Open(_faces.fallback.bold, 24) == nullptr) _faces.fallback.bold = _faces.fallback.regular;
  // A face that cannot be opened is drawn in the fallback face.
  for (auto* files : {&_faces.reading, &_faces.dyslexic}) {
    // The pairs hold pointers into _faces, so the assignment below changes the face itself. Each
    // weight is replaced alone: a missing bold file leaves the regular one in use.
    for (auto [file, fallback] : {std::pair{&files->regular, &_faces.fallback.regular},
                                  std::pair{&files->bold, &_faces.fallback.bold}}) {
      if (file->empty() || Open(*file, 24) == nullptr) {
        if (!file->empty())
          Log::Warning("Cannot open the font " + file->string() + "; using " + fallback->string());
        *file = *fallback;
      }
    }
  }
}

TtfFonts::~TtfFonts() {
  for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  _fonts.clear();
}

// The returned font belongs to the cache and stays valid until the destructor; callers must not
// close it. A failed open is not remembered, so the next call tries the file again.
_TTF_Font* TtfFonts::Open(const std::filesystem::path& file, int pixelSize) {
  // Clamped before the key is built, so sizes 2 and 4 share one entry.
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  const auto key = std::make_pair(file.string(), pixelSize);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(key.first.c_str(), pixelSize);
  if (font == nullptr) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  _fonts.emplace(key, font);
  return font;
}

const std::filesystem::path& TtfFonts::FileOf(render::FontFace face, bool bold) const {
  const FontFiles& files = face == render::FontFace::Dyslexic ? _faces.dyslexic : _faces.reading;
  return bold ? files.bold : files.regular;
}

// Joined together, the runs give back the whole text in order. With a face that lacks only the
// arrow in "2→3", the result is three runs: "2" in the face, "→" in the fallback and "3" in the
// face again.
std::vector<TtfFonts::Run> TtfFonts::Runs(std::string_view utf8, int pixelSize, bool bold,
                                          render::FontFace face) {
  std::vector<Run> runs;
  TTF_Font* primary = Open(FileOf(face, bold), pixelSize);
  TTF_Font* fallback = Open(bold ? _faces.fallback.bold : _faces.fallback.regular, pixelSize);
  if (primary == nullptr) primary = fallback;
  if (primary == nullptr) return runs;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 1;
    const std::uint32_t cp = NextCodePoint(utf8, i, length);
    TTF_Font* font = primary;
    // Spaces and control characters stay in the chosen face, and so does a character that neither
    // font has.
    if (fallback != nullptr && fallback != primary && cp > 0x20 &&
        TTF_GlyphIsProvided32(primary, cp) == 0 && TTF_GlyphIsProvided32(fallback, cp) != 0)
      font = fallback;
    if (runs.empty() || runs.back().font != font) runs.push_back(Run{"", font});
    runs.back().text.append(utf8.substr(i, length));
    i += length;
  }
  return runs;
}

Vector2 TtfFonts::Measure(std::string_view utf8, int pixelSize, bool bold, render::FontFace face) {
  TTF_Font* primary = Open(FileOf(face, bold), pixelSize);
  if (primary == nullptr) return render::EstimatedFontMetrics().Measure(utf8, pixelSize);
  // Starting from the font's own height gives empty text a width of 0 but still the height of a
  // line.
  Vector2 size{0, static_cast<float>(TTF_FontHeight(primary))};
  for (const Run& run : Runs(utf8, pixelSize, bold, face)) {
    int w = 0, h = 0;
    TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h);
    size.x += static_cast<float>(w);
    size.y = std::max(size.y, static_cast<float>(h));
  }
  return size;
}

Vector2 TtfFonts::Measure(std::string_view utf8, int pixelSize) {
  return Measure(utf8, pixelSize, false, render::Fonts::Face());
}

Vector2 TtfFonts::MeasureBold(std::string_view utf8, int pixelSize) {
  return Measure(utf8, pixelSize, true, render::Fonts::Face());
}

float TtfFonts::LineHeight(int pixelSize) {
  TTF_Font* font = Open(FileOf(render::Fonts::Face(), false), pixelSize);
  // Without a font the line is estimated: 20 pixels give 24.
  return font ? static_cast<float>(TTF_FontLineSkip(font)) : 1.2f * static_cast<float>(pixelSize);
}

bool TtfFonts::FaceCovers(std::string_view utf8, render::FontFace face, bool bold) {
  // Which glyphs a file has does not depend on the size, so the size tried by the constructor is
  // reused. A face that was replaced answers for its replacement file, and empty text is covered.
  TTF_Font* font = Open(FileOf(face, bold), 24);
  if (font == nullptr) return false;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 1;
    const std::uint32_t cp = NextCodePoint(utf8, i, length);
    if (cp > 0x20 && TTF_GlyphIsProvided32(font, cp) == 0) return false;
    i += length;
  }
  return true;
}

std::string TtfFonts::FamilyName(render::FontFace face, bool bold) {
  TTF_Font* font = Open(FileOf(face, bold), 24);
  const char* name = font ? TTF_FontFaceFamilyName(font) : nullptr;
  // The name belongs to the font, so it is copied into the result.
  return name ? name : "";
}

SDL_Surface* TtfFonts::Render(std::string_view utf8, int pixelSize, bool bold,
                              render::FontFace face) {
  if (utf8.empty()) return nullptr;
  const std::vector<Run> runs = Runs(utf8, pixelSize, bold, face);
  if (runs.empty()) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  if (runs.size() == 1) return TTF_RenderUTF8_Blended(runs[0].font, runs[0].text.c_str(), white);
  // Several faces in one text: render each run and set them side by side on one baseline.
  std::vector<SDL_Surface*> pieces;
  // The surface must hold the highest ascent and the deepest descent of all pieces. With ascents
  // 20 and 24 and heights 26 and 30 it is 24 + 6 = 30 high, and the first piece starts at y = 4,
  // so both baselines lie at 24.
  int width = 0, ascent = 0, descent = 0;
  for (const Run& run : runs) {
    SDL_Surface* piece = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white);
    // A piece that failed is kept as null, so that pieces and runs share their indices.
    pieces.push_back(piece);
    if (piece == nullptr) continue;
    width += piece->w;
    ascent = std::max(ascent, TTF_FontAscent(run.font));
    descent = std::max(descent, piece->h - TTF_FontAscent(run.font));
  }
  SDL_Surface* surface = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32,
                                                                    SDL_PIXELFORMAT_ARGB8888)
                                   : nullptr;
  int x = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SDL_Surface* piece = pieces[i];
    if (piece == nullptr) continue;
    if (surface != nullptr) {
      // Copied without blending: mixing into the transparent surface would darken the soft edges,
      // while a plain copy keeps them white with their alpha.
      SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
      SDL_Rect to{x, ascent - TTF_FontAscent(runs[i].font), piece->w, piece->h};
      SDL_BlitSurface(piece, nullptr, surface, &to);
    }
    x += piece->w;
    // The pieces are freed even when the joint surface could not be created.
    SDL_FreeSurface(piece);
  }
  return surface;
}

}  // namespace sumfire::engine::sdl
