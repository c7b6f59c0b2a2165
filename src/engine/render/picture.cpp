/*
 * Builds immutable pictures from files or run-time textures and caches them by path. A lookup goes
 * from Load to Find to LoadUncached, which asks the resources for the file and reads only its
 * header for the size; no pixels are decoded here. One mutex guards the cache, the warning record
 * and the two built-in pictures. It is not recursive, so a method holding it must not call another
 * that locks.
 */
#include "engine/render/picture.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace sumfire::engine::render {
namespace {
// Textures and pictures draw from the same counter, so their serials never collide with each
// other. The atomic is needed because textures can be built without holding the library's mutex.
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> serial{1};
  return serial++;
}

// Out-of-range values are clamped before rounding: 0.5 becomes 127.5 and then 128, 1.7 becomes
// 255.
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// SVG lengths: plain numbers or px; other units are taken as pixels too.
bool ParseLength(const std::string& text, float& value) {
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // strtof stops at the first character it cannot use, so "24px" gives 24. Text without a leading
  // number, zero and negative lengths fail.
  if (end == text.c_str() || v <= 0) return false;
  // A percentage says nothing about natural size; failing here lets the caller fall back to the
  // viewBox.
  if (*end == '%') return false;
  value = v;
  return true;
}
}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : _width(width), _height(height), _rgba(std::move(rgba)), _serial(NextSerial()) {
  // Checks the member because the parameter has already been moved from. A 4 x 4 texture needs
  // exactly 64 bytes.
  if (width <= 0 || height <= 0 ||
      _rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    throw std::invalid_argument("A texture needs a positive size and four bytes per pixel");
}

TexturePtr Texture::Solid(int width, int height, Color color) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = Byte(color.r);
    rgba[i + 1] = Byte(color.g);
    rgba[i + 2] = Byte(color.b);
    rgba[i + 3] = Byte(color.a);
  }
  return std::make_shared<Texture>(width, height, std::move(rgba));
}

PicturePtr Picture::MakeFile(std::string path, std::filesystem::path file, Vector2 size,
                             float pixelsPerUnit) {
  // The constructor is private, so std::make_shared cannot reach it.
  auto picture = std::shared_ptr<Picture>(new Picture());
  picture->_kind = Kind::File;
  picture->_path = std::move(path);
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Compared after lowercasing, so "Icon.SVG" counts as SVG too.
  picture->_svg = ext == ".svg";
  picture->_file = std::move(file);
  picture->_size = size;
  picture->_pixelsPerUnit = pixelsPerUnit;
  picture->_serial = NextSerial();
  return picture;
}

PicturePtr Picture::MakeFromTexture(TexturePtr texture, float pixelsPerUnit) {
  if (!texture) return nullptr;
  auto picture = std::shared_ptr<Picture>(new Picture());
  picture->_kind = Kind::FromTexture;
  // The size must be read before the texture is moved into the picture below.
  picture->_size =
      Vector2{static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  picture->_texture = std::move(texture);
  picture->_pixelsPerUnit = pixelsPerUnit;
  picture->_serial = NextSerial();
  return picture;
}

bool ReadPictureSize(const std::filesystem::path& file, Vector2& size) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // Only the first 4096 bytes are examined; an svg tag that starts later is not found.
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  // A PNG opens with an 8-byte signature, then the IHDR chunk's length and type (4 bytes each),
  // then width at byte 16 and height at byte 20. That makes 24 bytes the least that will do.
  if (head.size() >= 24 && head.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    // Reads a big-endian number: 00 00 01 00 is 256. The cast to unsigned char keeps bytes from
    // 0x80 up from being sign-extended into the higher bits.
    auto be32 = [&](std::size_t at) {
      return (static_cast<std::uint32_t>(static_cast<unsigned char>(head[at])) << 24) |
             (static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 1])) << 16) |
             (static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 2])) << 8) |
             static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 3]));
    };
    size = Vector2{static_cast<float>(be32(16)), static_cast<float>(be32(20))};
    return size.x > 0 && size.y > 0;
  }
  const auto svg = head.find("<svg");
  if (svg == std::string::npos) return false;
  // Cutting at the tag's end keeps the width and height of child elements out of the search.
  const auto close = head.find('>', svg);
  const std::string tag =
      head.substr(svg, close == std::string::npos ? std::string::npos : close - svg);
  std::smatch m;
  float w = 0, h = 0;
  // The leading whitespace keeps attributes such as stroke-width from matching.
  static const std::regex width(R"(\swidth\s*=\s*["']([^"']+)["'])");
  static const std::regex height(R"(\sheight\s*=\s*["']([^"']+)["'])");
  static const std::regex viewBox(
      R"(viewBox\s*=\s*["']\s*([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([\d.eE]+)[\s,]+([\d.eE]+))");
  const bool hasW = std::regex_search(tag, m, width) && ParseLength(m[1].str(), w);
  const bool hasH = std::regex_search(tag, m, height) && ParseLength(m[1].str(), h);
  // Both lengths are needed. With width="100%" and viewBox="0 0 200 50" the size comes from the
  // viewBox, as 200 x 50.
  if (hasW && hasH) {
    size = Vector2{w, h};
    return true;
  }
  if (std::regex_search(tag, m, viewBox)) {
    size =
        Vector2{std::strtof(m[3].str().c_str(), nullptr), std::strtof(m[4].str().c_str(), nullptr)};
    return size.x > 0 && size.y > 0;
  }
  return false;
}

PictureLibrary::PictureLibrary(std::shared_ptr<const Resources> resources)
    : _resources(std::move(resources)) {}

PictureLibrary& PictureLibrary::Of(Application& app) {
  if (PictureLibrary* library = app.Service<PictureLibrary>()) return *library;
  auto made = std::make_shared<PictureLibrary>(Resources::Shared(app));
  // Taken before the pointer is moved into the service call.
  PictureLibrary& library = *made;
  app.SetService(std::move(made));
  return library;
}

PicturePtr PictureLibrary::LoadUncached(std::string_view path) {
  auto file = _resources->Find(path, ResourceKind::Picture);
  if (!file) return nullptr;
  Vector2 size;
  // An unreadable size does not lose the picture: it still refers to its file.
  if (!ReadPictureSize(*file, size)) {
    Log::Warning("Picture " + std::string(path) + " has no readable size; drawn as 100 x 100");
    size = Vector2{100, 100};
  }
  return Picture::MakeFile(std::string(path), *file, size);
}

PicturePtr PictureLibrary::Find(std::string_view path) {
  // Held during the load as well, so two threads asking for one path get the same picture.
  std::lock_guard lock(_mutex);
  const std::string key(path);
  if (auto it = _cache.find(key); it != _cache.end()) return it->second;
  auto picture = LoadUncached(path);
  // Misses are not cached, so a path that fails now is looked up again next time.
  if (picture) _cache.emplace(key, picture);
  return picture;
}

PicturePtr PictureLibrary::Load(std::string_view path) {
  if (auto picture = Find(path)) return picture;
  {
    // Find has released the mutex by now, and this scope releases it again before Missing locks
    // it.
    std::lock_guard lock(_mutex);
    if (!_warned[std::string(path)]) {
      _warned[std::string(path)] = true;
      Log::Warning("Missing picture \"" + std::string(path) + "\"; showing a placeholder");
    }
  }
  return Missing();
}

PicturePtr PictureLibrary::White() {
  std::lock_guard lock(_mutex);
  if (!_white) {
    auto picture = std::shared_ptr<Picture>(new Picture());
    picture->_kind = Picture::Kind::White;
    picture->_texture = Texture::Solid(4, 4, Color::White());
    picture->_size = Vector2{4, 4};
    picture->_pixelsPerUnit = 4;  // one world unit
    picture->_serial = NextSerial();
    _white = picture;
  }
  return _white;
}

PicturePtr PictureLibrary::Missing() {
  std::lock_guard lock(_mutex);
  if (!_missing) {
    std::vector<std::uint8_t> rgba(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Cells of 4 x 4 pixels: (0,0) is magenta, (4,0) black, (4,4) magenta again.
        const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
        auto* p = &rgba[static_cast<std::size_t>((y * 8 + x) * 4)];
        p[0] = magenta ? 255 : 0;
        p[1] = 0;
        p[2] = magenta ? 255 : 0;
        p[3] = 255;
      }
    auto picture = std::shared_ptr<Picture>(new Picture());
    picture->_kind = Picture::Kind::Missing;
    picture->_texture = std::make_shared<Texture>(8, 8, std::move(rgba));
    // The natural size is larger than the 8 x 8 texture, so the placeholder shows at 64 x 64.
    picture->_size = Vector2{64, 64};
    picture->_serial = NextSerial();
    _missing = picture;
  }
  return _missing;
}

PicturePtr PictureLibrary::FromTexture(TexturePtr texture) {
  return Picture::MakeFromTexture(std::move(texture));
}

PicturePtr PictureLibrary::Put(std::string path, TexturePtr texture) {
  auto picture = Picture::MakeFromTexture(std::move(texture));
  std::lock_guard lock(_mutex);
  // Pictures handed out earlier for this path keep their old texture; the new one has its own
  // serial.
  _cache[std::move(path)] = picture;
  return picture;
}

void PictureLibrary::Clear() {
  std::lock_guard lock(_mutex);
  _cache.clear();
  // A path still missing after this warns once more. The white and placeholder pictures are kept.
  _warned.clear();
}

}  // namespace sumfire::engine::render
