/*
 * Turns a picture on disk into a shared texture of tightly packed RGBA pixels; a resource path is
 * first resolved to a file and then takes the same decoding route, and a failure on either route
 * comes back as a null pointer.
 */
#include "engine/sdl/sdl_textures.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace sumfire::engine::sdl {

render::TexturePtr LoadTextureFile(const std::filesystem::path& file) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (loaded == nullptr) {
    Log::Warning("Cannot read the picture " + file.string() + ": " + IMG_GetError());
    return nullptr;
  }
  // The byte order becomes R, G, B, A whatever the file held, at four bytes a pixel, which the
  // size and copy arithmetic below rely on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr || rgba->w <= 0 || rgba->h <= 0) {
    if (rgba != nullptr) SDL_FreeSurface(rgba);
    Log::Warning("Cannot convert the picture " + file.string());
    return nullptr;
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) *
                                   static_cast<std::size_t>(rgba->h) * 4);
  SDL_LockSurface(rgba);
  // Rows are copied one by one because pitch, the byte distance between rows, may exceed w * 4; a
  // row of 3 pixels yields 12 bytes and any padding is left behind.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) +
                    static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  const int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  return std::make_shared<render::Texture>(w, h, std::move(pixels));
}

render::TexturePtr LoadTextureResource(const Resources& content, std::string_view path) {
  auto file = content.Find(path, ResourceKind::Picture);
  if (!file) return nullptr;
  return LoadTextureFile(*file);
}

}  // namespace sumfire::engine::sdl
