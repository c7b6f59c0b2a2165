#include "engine/sdl/sdl_graphics.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.hpp"

namespace sumfire::engine::sdl {
namespace {
constexpr std::uint64_t kKeepPicturesFrames = 600;
constexpr std::uint64_t kKeepTextFrames = 120;

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// SVG rasters come in sizes 25 % apart, so a scale tween re-rasterises only now and then.
int Bucket(float pixels) {
  if (pixels <= 8.0f) return 8;
  const double step = std::log(1.25);
  const int b =
      static_cast<int>(std::ceil(std::exp(std::ceil(std::log(pixels) / step - 1e-6) * step)));
  return std::clamp(b, 8, 2048);
}
}  // namespace

SdlGraphics::SdlGraphics(SDL_Renderer* renderer, std::shared_ptr<TtfFonts> fonts)
    : _renderer(renderer), _fonts(std::move(fonts)) {
  if (_renderer == nullptr) throw std::invalid_argument("SdlGraphics needs a renderer");
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<SdlGraphics> SdlGraphics::CreateOffscreen(int width, int height,
                                                          std::shared_ptr<TtfFonts> fonts) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height),
                                                        32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr)
    throw std::runtime_error(std::string("Cannot create an offscreen surface: ") + SDL_GetError());
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    SDL_FreeSurface(surface);
    throw std::runtime_error(std::string("Cannot create the software renderer: ") + SDL_GetError());
  }
  auto graphics = std::make_unique<SdlGraphics>(renderer, std::move(fonts));
  graphics->_offscreen = surface;
  graphics->_ownsRenderer = true;
  return graphics;
}

SdlGraphics::~SdlGraphics() {
  for (auto& [key, entry] : _pictures) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : _texts) SDL_DestroyTexture(entry.texture);
  if (_ownsRenderer) SDL_DestroyRenderer(_renderer);
  if (_offscreen != nullptr) SDL_FreeSurface(_offscreen);
}

int SdlGraphics::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  return w;
}
int SdlGraphics::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  return h;
}

SDL_Texture* SdlGraphics::FromSurface(SDL_Surface* surface) {
  if (surface == nullptr) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
  SDL_FreeSurface(surface);
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

SdlGraphics::Entry* SdlGraphics::PictureTexture(const render::DrawCommand& command) {
  const render::Picture& picture = *command.picture;
  int bw = 0, bh = 0;
  std::string key = std::to_string(picture.Serial());
  if (picture.GetKind() == render::Picture::Kind::File && picture.IsSvg()) {
    bw = Bucket(std::abs(command.pixelSize.x));
    bh = Bucket(std::abs(command.pixelSize.y));
    key += ":" + std::to_string(bw) + "x" + std::to_string(bh);
  }
  if (auto it = _pictures.find(key); it != _pictures.end()) {
    it->second.lastUsed = _frame;
    return &it->second;
  }
  SDL_Surface* surface = nullptr;
  switch (picture.GetKind()) {
    case render::Picture::Kind::File:
      if (picture.IsSvg()) {
        DropOtherSizes(picture.Serial());
        SDL_RWops* rw = SDL_RWFromFile(picture.File().string().c_str(), "rb");
        if (rw != nullptr) {
          surface = IMG_LoadSizedSVG_RW(rw, bw, bh);
          SDL_RWclose(rw);
        }
      } else {
        surface = IMG_Load(picture.File().string().c_str());
      }
      if (surface == nullptr)
        Log::Warning("Cannot draw picture " + picture.Path() + ": " + IMG_GetError());
      break;
    case render::Picture::Kind::White:
    case render::Picture::Kind::FromTexture:
    case render::Picture::Kind::Missing: {
      const auto& texture = *picture.GetTexture();
      surface = SDL_CreateRGBSurfaceWithFormat(0, texture.Width(), texture.Height(), 32,
                                               SDL_PIXELFORMAT_RGBA32);
      if (surface != nullptr) {
        SDL_LockSurface(surface);
        for (int y = 0; y < texture.Height(); ++y)
          std::copy_n(texture.Rgba().data() + static_cast<std::size_t>(y * texture.Width() * 4),
                      texture.Width() * 4,
                      static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        SDL_UnlockSurface(surface);
      }
      break;
    }
  }
  Entry entry;
  if (surface != nullptr) {
    entry.width = surface->w;
    entry.height = surface->h;
  }
  entry.texture = FromSurface(surface);
  if (picture.GetKind() == render::Picture::Kind::Missing && entry.texture != nullptr)
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeNearest);
  entry.lastUsed = _frame;
  entry.serial = picture.Serial();
  // A failed load is cached too (as no texture), so it is not retried every frame.
  return &_pictures.emplace(key, entry).first->second;
}

SdlGraphics::Entry* SdlGraphics::TextTexture(const render::DrawCommand& command) {
  std::string key = command.text;
  key += '\x01';
  key += std::to_string(command.fontPixels);
  key += command.bold ? 'b' : 'r';
  key += std::to_string(static_cast<int>(command.face));
  if (auto it = _texts.find(key); it != _texts.end()) {
    it->second.lastUsed = _frame;
    return &it->second;
  }
  SDL_Surface* surface =
      _fonts->Render(command.text, command.fontPixels, command.bold, command.face);
  Entry entry;
  if (surface != nullptr) {
    entry.width = surface->w;
    entry.height = surface->h;
  }
  entry.texture = FromSurface(surface);
  entry.lastUsed = _frame;
  return &_texts.emplace(std::move(key), entry).first->second;
}

void SdlGraphics::DrawQuad(SDL_Texture* texture, const render::Corners& c, Color color,
                           const Rect& source) {
  const SDL_Color col{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
  // Quads wholly outside the output are skipped: parallax tiles and scrolled lists put many
  // there, and the software rasterisers walk a triangle's whole box before clipping.
  const float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
  const float maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  const float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
  const float maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  if (maxX <= 0.0f || maxY <= 0.0f || minX >= static_cast<float>(_width) ||
      minY >= static_cast<float>(_height))
    return;
  const float u0 = source.x, u1 = source.XMax(), v0 = source.y, v1 = source.YMax();
  SDL_Vertex v[4] = {
      {SDL_FPoint{c[0].x, c[0].y}, col, SDL_FPoint{u0, v0}},
      {SDL_FPoint{c[1].x, c[1].y}, col, SDL_FPoint{u1, v0}},
      {SDL_FPoint{c[2].x, c[2].y}, col, SDL_FPoint{u1, v1}},
      {SDL_FPoint{c[3].x, c[3].y}, col, SDL_FPoint{u0, v1}},
  };
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(_renderer, texture, v, 4, indices, 6);
}

void SdlGraphics::Draw(const render::DrawList& list) {
  ++_frame;
  SDL_GetRendererOutputSize(_renderer, &_width, &_height);
  const Color clear = list.ClearColor();
  SDL_SetRenderDrawColor(_renderer, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_RenderClear(_renderer);
  for (const auto& command : list.Commands()) {
    if (command.kind == render::DrawCommand::Kind::Clip) {
      if (command.clip.width < 0) {
        SDL_RenderSetClipRect(_renderer, nullptr);
      } else {
        const SDL_Rect rect{static_cast<int>(std::floor(command.clip.x)),
                            static_cast<int>(std::floor(command.clip.y)),
                            static_cast<int>(std::ceil(command.clip.width)),
                            static_cast<int>(std::ceil(command.clip.height))};
        SDL_RenderSetClipRect(_renderer, &rect);
      }
    } else if (command.kind == render::DrawCommand::Kind::Picture) {
      Entry* entry = PictureTexture(command);
      if (entry != nullptr && entry->texture != nullptr)
        DrawQuad(entry->texture, command.corners, command.color, command.source);
    } else {
      Entry* entry = TextTexture(command);
      if (entry == nullptr || entry->texture == nullptr) continue;
      // The run's box is as wide as the measured text; the texture may be a little taller
      // than the line, so it is placed from the top left at its own size.
      const auto& c = command.corners;
      const Vector2 right = c[1] - c[0];
      const Vector2 down = c[3] - c[0];
      const float boxW = right.Length();
      const float boxH = down.Length();
      const float sx = boxW > 0 ? static_cast<float>(entry->width) / boxW : 1.0f;
      const float sy = boxH > 0 ? static_cast<float>(entry->height) / boxH : 1.0f;
      const render::Corners placed{c[0], c[0] + right * sx, c[0] + right * sx + down * sy,
                                   c[0] + down * sy};
      DrawQuad(entry->texture, placed, command.color);
    }
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
  Evict();
}

void SdlGraphics::DropOtherSizes(std::uint64_t serial) {
  for (auto it = _pictures.begin(); it != _pictures.end();) {
    if (it->second.serial == serial && it->second.lastUsed != _frame) {
      if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
      it = _pictures.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlGraphics::Evict() {
  if (_frame % 30 != 0) return;
  auto sweep = [this](std::unordered_map<std::string, Entry>& cache, std::uint64_t keep) {
    for (auto it = cache.begin(); it != cache.end();) {
      if (_frame - it->second.lastUsed > keep) {
        if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  };
  sweep(_pictures, kKeepPicturesFrames);
  sweep(_texts, kKeepTextFrames);
}

bool SdlGraphics::SavePng(const std::filesystem::path& file) {
  SDL_Surface* surface = _offscreen;
  SDL_Surface* read = nullptr;
  if (surface == nullptr) {
    read = SDL_CreateRGBSurfaceWithFormat(0, Width(), Height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (read == nullptr || SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                read->pixels, read->pitch) != 0) {
      Log::Warning(std::string("Cannot read the screen back: ") + SDL_GetError());
      if (read != nullptr) SDL_FreeSurface(read);
      return false;
    }
    surface = read;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
  if (!ok) Log::Warning("Cannot write " + file.string() + ": " + IMG_GetError());
  if (read != nullptr) SDL_FreeSurface(read);
  return ok;
}

Color SdlGraphics::ReadPixel(int x, int y) {
  Uint8 rgba[4] = {0, 0, 0, 0};
  SDL_Rect rect{x, y, 1, 1};
  if (SDL_RenderReadPixels(_renderer, &rect, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0)
    return Color::Clear();
  return Color{rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

}  // namespace sumfire::engine::sdl
