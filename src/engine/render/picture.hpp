#pragma once
// Pictures (sprites): what image renderers, sprite renderers and UI images draw.
//
// A picture comes from a PNG or SVG resource ("UI/Button"), from a texture made at run time
// (a whole texture, pivot at the centre), or is the engine's plain white picture. Pictures
// are immutable and shared; the library caches them by path for the whole run. A missing
// picture gives a visible fallback (a magenta and black checker) and one warning per path.
// SVG pictures are rasterised by the graphics backend at the size they are drawn.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/math.hpp"
#include "engine/core/resources.hpp"

namespace sumfire::engine::render {

// RGBA pixels made or downloaded at run time.
class Texture {
 public:
  Texture(int width, int height, std::vector<std::uint8_t> rgba);
  // One colour everywhere.
  static std::shared_ptr<const Texture> Solid(int width, int height, Color color);
  int Width() const { return _width; }
  int Height() const { return _height; }
  const std::vector<std::uint8_t>& Rgba() const { return _rgba; }
  // Distinguishes textures in the graphics backend's cache.
  std::uint64_t Serial() const { return _serial; }

 private:
  int _width;
  int _height;
  std::vector<std::uint8_t> _rgba;
  std::uint64_t _serial;
};
using TexturePtr = std::shared_ptr<const Texture>;

class Picture {
 public:
  enum class Kind { File, White, FromTexture, Missing };

  Kind GetKind() const { return _kind; }
  // Resource path ("UI/Button"); empty for white and texture pictures.
  const std::string& Path() const { return _path; }
  const std::filesystem::path& File() const { return _file; }
  bool IsSvg() const { return _svg; }
  const TexturePtr& GetTexture() const { return _texture; }
  // Natural size in pixels (an SVG's own width and height).
  Vector2 Size() const { return _size; }
  // 0..1 from the bottom left.
  Vector2 Pivot() const { return _pivot; }
  // World units per picture: a sprite of this picture is Size / PixelsPerUnit units large.
  float PixelsPerUnit() const { return _pixelsPerUnit; }
  bool IsMissing() const { return _kind == Kind::Missing; }
  // Unique per picture; keys the backend's texture cache.
  std::uint64_t Serial() const { return _serial; }

  static std::shared_ptr<const Picture> MakeFile(std::string path, std::filesystem::path file,
                                                 Vector2 size, float pixelsPerUnit = 100.0f);
  static std::shared_ptr<const Picture> MakeFromTexture(TexturePtr texture,
                                                        float pixelsPerUnit = 100.0f);

 private:
  friend class PictureLibrary;
  Picture() = default;
  Kind _kind = Kind::Missing;
  std::string _path;
  std::filesystem::path _file;
  bool _svg = false;
  TexturePtr _texture;
  Vector2 _size{1, 1};
  Vector2 _pivot{0.5f, 0.5f};
  float _pixelsPerUnit = 100.0f;
  std::uint64_t _serial = 0;
};
using PicturePtr = std::shared_ptr<const Picture>;

class PictureLibrary {
 public:
  // Pictures of that content folder.
  explicit PictureLibrary(std::shared_ptr<const Resources> resources);
  // The application's pictures, from its content folder (templates of the application reach
  // them too).
  static PictureLibrary& Of(Application& app);
  static PictureLibrary& Of(const SceneObject& object) { return Of(Application::Of(object)); }

  // The picture at a resource path, cached. Missing: the fallback picture and a warning
  // (once per path).
  PicturePtr Load(std::string_view path);
  // None when missing, without a warning.
  PicturePtr Find(std::string_view path);
  // The engine's plain white picture (a 4x4 white texture).
  PicturePtr White();
  PicturePtr Missing();
  // A picture showing the whole texture, pivot at the centre.
  PicturePtr FromTexture(TexturePtr texture);
  // Makes a picture of a run-time texture reachable by a path (replacing what was there);
  // paths of run-time pictures start with "Runtime/" so they never hide a resource.
  PicturePtr Put(std::string path, TexturePtr texture);
  void Clear();

 private:
  PicturePtr LoadUncached(std::string_view path);
  std::shared_ptr<const Resources> _resources;
  std::unordered_map<std::string, PicturePtr> _cache;
  std::unordered_map<std::string, bool> _warned;
  PicturePtr _white;
  PicturePtr _missing;
  std::mutex _mutex;
};

// The natural pixel size of a PNG or SVG file; none when it cannot be read.
bool ReadPictureSize(const std::filesystem::path& file, Vector2& size);

}  // namespace sumfire::engine::render
