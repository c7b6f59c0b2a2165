/*
 * Draws a DrawList through an SDL renderer, repainting as little as it can. CollectItems turns
 * commands into items, each with a cached texture, a pixel box and a digest. In retained mode,
 * Damage compares these with the previous frame's items, and PaintRetained repaints only the
 * differing regions of a canvas texture that keeps the last frame; otherwise Paint draws
 * everything. StillLayers keeps the unchanging leading items in a texture of their own, to be
 * copied instead of drawn. The frame counter, raised at the start of each drawn frame, dates the
 * cache entries and decides what Evict may drop.
 */
#include "engine/sdl/sdl_graphics.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/log.hpp"

namespace sumfire::engine::sdl {
namespace {
// How long unused textures stay cached, in drawn frames: at 60 per second, ten seconds for
// pictures and two for text.
constexpr std::uint64_t kKeepPicturesFrames = 600;
constexpr std::uint64_t kKeepTextFrames = 120;
// The still layers are painted again at most this often.
constexpr std::uint64_t kStillRepaintFrames = 30;

// Clamped first, since a value outside 0 to 1 would wrap around in a byte; 0.5 gives 128.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// SVG rasters come in sizes 25 % apart, so a scale tween re-rasterises only now and then.
int Bucket(float pixels) {
  if (pixels <= 8.0f) return 8;
  const double step = std::log(1.25);
  // Rounds up to a power of 1.25, so a raster is shrunk rather than enlarged below the upper
  // limit: 90 and 100 pixels both give 109, and 110 gives 136. The small subtraction keeps an
  // exact power from slipping to the next step through rounding errors.
  const int b =
      static_cast<int>(std::ceil(std::exp(std::ceil(std::log(pixels) / step - 1e-6) * step)));
  return std::clamp(b, 8, 2048);
}

// The texture cache's key of a picture command; SVG pictures also get their raster size.
std::string PictureKey(const render::DrawCommand& command, int& width, int& height) {
  const render::Picture& picture = *command.picture;
  std::string key = std::to_string(picture.Serial());
  width = height = 0;
  if (picture.GetKind() == render::Picture::Kind::File && picture.IsSvg()) {
    // A mirrored picture may have a negative size, but it needs the same raster.
    width = Bucket(std::abs(command.pixelSize.x));
    height = Bucket(std::abs(command.pixelSize.y));
    key += ':';
    key += std::to_string(width);
    key += 'x';
    key += std::to_string(height);
  }
  return key;
}

SDL_Surface* RasteriseSvg(const render::Picture& picture, int width, int height) {
  SDL_RWops* rw = SDL_RWFromFile(picture.File().string().c_str(), "rb");
  if (rw == nullptr) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return surface;
}

}  // namespace

// Prepares the SVG pictures of a list without needing a renderer. The keys are those that
// PictureTexture looks up later, so a raster is found only if the command still falls into the
// same size step. One that fails is left out, and PictureTexture then tries it again.
std::shared_ptr<const Rasters> Rasters::Make(const render::DrawList& list) {
  std::shared_ptr<Rasters> rasters(new Rasters());
  for (const auto& command : list.Commands()) {
    if (command.kind != render::DrawCommand::Kind::Picture || !command.picture) continue;
    const render::Picture& picture = *command.picture;
    if (picture.GetKind() != render::Picture::Kind::File || !picture.IsSvg()) continue;
    int width = 0, height = 0;
    std::string key = PictureKey(command, width, height);
    if (rasters->_surfaces.count(key) != 0) continue;
    if (SDL_Surface* surface = RasteriseSvg(picture, width, height))
      rasters->_surfaces.emplace(std::move(key), surface);
  }
  return rasters;
}

Rasters::~Rasters() {
  for (auto& [key, surface] : _surfaces) SDL_FreeSurface(surface);
}

SDL_Surface* Rasters::Find(const std::string& key) const {
  const auto it = _surfaces.find(key);
  return it == _surfaces.end() ? nullptr : it->second;
}

// Returns the parts worth drawing as left, top, right and bottom fractions of the picture, so they
// hold at whatever size it is drawn. An empty result means that the picture is drawn as a whole.
// `opaque` becomes true only when the format has no alpha or each pixel was found to be solid.
std::vector<std::array<float, 4>> VisibleRuns(SDL_Surface* surface, bool& opaque) {
  // A mostly transparent picture is drawn cell by cell where it has something to draw.
  constexpr int kCell = 16;
  opaque = false;
  std::vector<std::array<float, 4>> runs;
  const SDL_PixelFormat* format = surface->format;
  if (format->BytesPerPixel != 4) return runs;
  if (format->Amask == 0) {
    opaque = true;
    return runs;
  }
  const int w = surface->w, h = surface->h;
  // Below 64 pixels on a side the picture is not scanned, and `opaque` stays false.
  if (w < 4 * kCell || h < 4 * kCell) return runs;
  const int columns = (w + kCell - 1) / kCell;
  const int rows = (h + kCell - 1) / kCell;
  std::vector<std::uint8_t> used(static_cast<std::size_t>(columns * rows), 0);
  bool allOpaque = true;
  SDL_LockSurface(surface);
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const Uint8*>(surface->pixels) +
                      static_cast<std::ptrdiff_t>(y) * surface->pitch;
    // A pixel also marks the cells of its direct neighbours, because linear filtering spreads it
    // over its edge. A pixel at x = 15 marks the cells 0 and 1; without this, thin seams would be
    // cut off where the neighbour is not drawn.
    const int cy0 = std::max(0, y - 1) / kCell;
    const int cy1 = std::min(h - 1, y + 1) / kCell;
    for (int x = 0; x < w; ++x) {
      Uint32 pixel = 0;
      std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      const Uint32 alpha = pixel & format->Amask;
      if (alpha != format->Amask) allOpaque = false;
      if (alpha == 0) continue;
      const int cx0 = std::max(0, x - 1) / kCell;
      const int cx1 = std::min(w - 1, x + 1) / kCell;
      for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx) used[static_cast<std::size_t>(cy * columns + cx)] = 1;
    }
  }
  SDL_UnlockSurface(surface);
  opaque = allOpaque;
  const auto count = static_cast<std::size_t>(std::count(used.begin(), used.end(), 1));
  // With more than half of the cells in use, the extra triangles are not worth it: a 256 x 256
  // picture has 256 cells and is split only up to 128 used ones.
  if (count * 2 > used.size()) return runs;
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < columns;) {
      if (used[static_cast<std::size_t>(cy * columns + cx)] == 0) {
        ++cx;
        continue;
      }
      // Neighbouring used cells of a row become one run. The last cell may be narrower, so its end
      // is limited to the picture: at a width of 100 the seventh cell spans 96 to 100 and ends at
      // 1.
      const int start = cx;
      while (cx < columns && used[static_cast<std::size_t>(cy * columns + cx)] != 0) ++cx;
      runs.push_back({static_cast<float>(start * kCell) / static_cast<float>(w),
                      static_cast<float>(cy * kCell) / static_cast<float>(h),
                      static_cast<float>(std::min(w, cx * kCell)) / static_cast<float>(w),
                      static_cast<float>(std::min(h, (cy + 1) * kCell)) / static_cast<float>(h)});
    }
  }
  // A picture with nothing to draw at all keeps one empty run, so it draws nothing.
  if (runs.empty()) runs.push_back({0, 0, 0, 0});
  return runs;
}

// The renderer is borrowed here; only CreateOffscreen hands over ownership. A borrowed renderer
// must outlive this object, because the destructor still destroys textures that belong to it.
SdlGraphics::SdlGraphics(SDL_Renderer* renderer, std::shared_ptr<TtfFonts> fonts)
    : _renderer(renderer), _fonts(std::move(fonts)) {
  if (_renderer == nullptr) throw std::invalid_argument("SdlGraphics needs a renderer");
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// The software renderer draws straight into the surface, so both are handed to the new object,
// which frees the surface after the renderer.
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

// The order is fixed: textures belong to the renderer, and the renderer draws into the offscreen
// surface, so each goes before what it depends on.
SdlGraphics::~SdlGraphics() {
  if (_still != nullptr) SDL_DestroyTexture(_still);
  if (_canvas != nullptr) SDL_DestroyTexture(_canvas);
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

// Takes the surface over and frees it even when no texture could be made. Null passes through, so
// callers can hand in a failed load directly.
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

// The returned entry lives in the cache and is good for the current frame: marking it with the
// frame number is what protects it from DropOtherSizes and Evict. Later insertions do not move it,
// as the elements of an unordered_map keep their addresses.
SdlGraphics::Entry* SdlGraphics::PictureTexture(const render::DrawCommand& command) {
  const render::Picture& picture = *command.picture;
  int bw = 0, bh = 0;
  const std::string key = PictureKey(command, bw, bh);
  if (auto it = _pictures.find(key); it != _pictures.end()) {
    it->second.lastUsed = _frame;
    return &it->second;
  }
  SDL_Surface* surface = nullptr;
  switch (picture.GetKind()) {
    case render::Picture::Kind::File:
      if (picture.IsSvg()) {
        // A new raster size replaces the older ones, so a growing picture does not pile up a
        // texture for each step.
        DropOtherSizes(picture.Serial());
        if (SDL_Surface* ready = _ready ? _ready->Find(key) : nullptr)
          surface = SDL_DuplicateSurface(ready);
        else
          surface = RasteriseSvg(picture, bw, bh);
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
        // Copied row by row, since the surface's pitch may be larger than the width × 4 of the
        // packed source.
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
    // The scan reads every pixel, so it is done once per texture and only in retained mode.
    // Entries cached before that mode was switched on have no runs and are drawn whole.
    if (_retained) entry.runs = VisibleRuns(surface, entry.opaque);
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
  // The separator keeps the text apart from the size: without it, "1" at 24 pixels and "12" at 4
  // would share a key. The colour is left out because the text is rendered white and tinted while
  // drawing, so a colour change needs no new texture.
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

// The corners go round the quad from the top left over the top right, and the two triangles share
// the diagonal from corner 0 to corner 2. The vertex colour multiplies the texture, which tints
// white text and fades pictures.
void SdlGraphics::DrawQuad(SDL_Texture* texture, const render::Corners& c, Color color,
                           const Rect& source) {
  const SDL_Color col{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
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

// Needs _width and _height of the current frame. Items keep the order of the list, which is the
// painting order. One left out here for being invisible is also absent from the comparison, so an
// item that leaves the screen still damages its former box through the previous frame.
void SdlGraphics::CollectItems(const render::DrawList& list) {
  _items.clear();
  // A clip holds for the commands after it until the next clip command; a negative width means no
  // clip.
  int clip[4] = {0, 0, -1, -1};
  for (const auto& command : list.Commands()) {
    if (command.kind == render::DrawCommand::Kind::Clip) {
      if (command.clip.width < 0) {
        clip[2] = -1;
      } else {
        clip[0] = static_cast<int>(std::floor(command.clip.x));
        clip[1] = static_cast<int>(std::floor(command.clip.y));
        clip[2] = static_cast<int>(std::ceil(command.clip.width));
        clip[3] = static_cast<int>(std::ceil(command.clip.height));
      }
      continue;
    }
    Item item;
    item.color = command.color;
    if (command.kind == render::DrawCommand::Kind::Picture) {
      item.entry = PictureTexture(command);
      item.quad = command.corners;
      item.source = command.source;
    } else {
      item.entry = TextTexture(command);
      if (item.entry != nullptr) {
        // The run's box is as wide as the measured text; the texture may be a little taller
        // than the line, so it is placed from the top left at its own size.
        const auto& c = command.corners;
        const Vector2 right = c[1] - c[0];
        const Vector2 down = c[3] - c[0];
        const float boxW = right.Length();
        const float boxH = down.Length();
        // Scaling along the quad's own sides keeps a rotation. A box 100 wide with a texture 102
        // wide gives a factor of 1.02; an empty side keeps the factor at 1 instead of dividing by
        // zero.
        const float sx = boxW > 0 ? static_cast<float>(item.entry->width) / boxW : 1.0f;
        const float sy = boxH > 0 ? static_cast<float>(item.entry->height) / boxH : 1.0f;
        item.quad = render::Corners{c[0], c[0] + right * sx, c[0] + right * sx + down * sy,
                                    c[0] + down * sy};
      }
    }
    if (item.entry == nullptr || item.entry->texture == nullptr) continue;
    // The pixels the quad may touch, one pixel of margin for rounding. Quads wholly outside
    // the output or their clip are skipped: parallax tiles and scrolled lists put many there,
    // and the software rasterisers walk a triangle's whole box before clipping.
    const auto& q = item.quad;
    // A quad from x = 10.3 to 50.2 gives 9 to 52. The box decides what gets repainted, so one that
    // is too small would leave remains of the item on the canvas.
    int x0 = static_cast<int>(std::floor(std::min({q[0].x, q[1].x, q[2].x, q[3].x}))) - 1;
    int y0 = static_cast<int>(std::floor(std::min({q[0].y, q[1].y, q[2].y, q[3].y}))) - 1;
    int x1 = static_cast<int>(std::ceil(std::max({q[0].x, q[1].x, q[2].x, q[3].x}))) + 1;
    int y1 = static_cast<int>(std::ceil(std::max({q[0].y, q[1].y, q[2].y, q[3].y}))) + 1;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, _width);
    y1 = std::min(y1, _height);
    if (clip[2] >= 0) {
      x0 = std::max(x0, clip[0]);
      y0 = std::max(y0, clip[1]);
      x1 = std::min(x1, clip[0] + clip[2]);
      y1 = std::min(y1, clip[1] + clip[3]);
    }
    if (x1 <= x0 || y1 <= y0) continue;
    item.box[0] = x0;
    item.box[1] = y0;
    item.box[2] = x1 - x0;
    item.box[3] = y1 - y0;
    std::copy(std::begin(clip), std::end(clip), std::begin(item.clip));
    // The clip is mixed in because it is no part of the command itself: a list that only changes
    // its clip must count as changed.
    std::uint64_t digest = render::Digest(command);
    for (int v : clip) digest = (digest ^ static_cast<std::uint32_t>(v)) * 1099511628211ull;
    item.digest = digest;
    _items.push_back(item);
  }
}

namespace {

using Region = std::array<int, 4>;  // x, y, w, h

// Far edges are exclusive, so two regions that merely touch do not overlap.
bool Overlap(const Region& a, const Region& b) {
  return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

Region Union(const Region& a, const Region& b) {
  const int x0 = std::min(a[0], b[0]);
  const int y0 = std::min(a[1], b[1]);
  const int x1 = std::max(a[0] + a[2], b[0] + b[2]);
  const int y1 = std::max(a[1] + a[3], b[1] + b[3]);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Widened before multiplying, so that large sizes do not overflow an int.
std::int64_t Area(const Region& r) {
  return static_cast<std::int64_t>(r[2]) * r[3];
}

// Adds a rectangle to a set of disjoint ones, merging it with every one it overlaps; past a
// handful the set becomes its bounding box (each region costs a pass over the frame).
void AddRegion(std::vector<Region>& regions, Region r) {
  constexpr std::size_t kMostRegions = 8;
  for (std::size_t i = 0; i < regions.size();) {
    if (Overlap(regions[i], r)) {
      r = Union(regions[i], r);
      regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
      // The merged rectangle has grown and may now reach regions already passed, so the search
      // starts over. With 0 to 10 and 20 to 30 in the set, adding 8 to 22 first becomes 0 to 22
      // and then 0 to 30.
      i = 0;
    } else {
      ++i;
    }
  }
  regions.push_back(r);
  if (regions.size() > kMostRegions) {
    Region all = regions.front();
    for (const Region& each : regions) all = Union(all, each);
    regions.assign(1, all);
  }
}

}  // namespace

// Reads only the boxes and digests of the previous items. Their entry pointers may lead to
// textures dropped since then and must not be followed.
void SdlGraphics::Damage(std::vector<Region>& regions) const {
  // Walks both frames in order, pairing equal commands; a command without a partner (within a
  // short look-ahead) damages its box. Equal commands drawn in the same order outside the
  // damage paint the same pixels as before, so only the damage needs painting.
  constexpr std::size_t kLookAhead = 16;
  const auto& before = _previous;
  const auto& now = _items;
  auto box = [](const Item& item) {
    return Region{item.box[0], item.box[1], item.box[2], item.box[3]};
  };
  std::size_t i = 0, j = 0;
  while (i < before.size() && j < now.size()) {
    if (before[i].digest == now[j].digest) {
      ++i;
      ++j;
      continue;
    }
    // Looks for the nearest place where the two frames meet again. Going from A B C to A X B C,
    // the walk stops at B against X and finds B one step ahead in the new frame, so only X is
    // damaged and B and C pair up again.
    std::size_t added = 0, removed = 0;
    for (std::size_t k = 1; k <= kLookAhead && added == 0 && j + k < now.size(); ++k)
      if (now[j + k].digest == before[i].digest) added = k;
    for (std::size_t k = 1; k <= kLookAhead && removed == 0 && i + k < before.size(); ++k)
      if (before[i + k].digest == now[j].digest) removed = k;
    // The shorter detour wins. When two neighbours swap places both detours are 1; the new one is
    // damaged here and its old partner later, so a change of order is repainted too.
    if (added != 0 && (removed == 0 || added <= removed)) {
      for (std::size_t k = 0; k < added; ++k) AddRegion(regions, box(now[j + k]));
      j += added;
    } else if (removed != 0) {
      for (std::size_t k = 0; k < removed; ++k) AddRegion(regions, box(before[i + k]));
      i += removed;
    } else {
      // No partner within reach: treated as one item replaced by another, which damages the old
      // box and the new.
      AddRegion(regions, box(before[i++]));
      AddRegion(regions, box(now[j++]));
    }
  }
  for (; i < before.size(); ++i) AddRegion(regions, box(before[i]));
  for (; j < now.size(); ++j) AddRegion(regions, box(now[j]));
}

// Paints the items from `first` up to but not including `last`, onto the current render target.
// `region` limits the work to one rectangle, null meaning the whole target; `under` is a picture
// of the earlier items, copied in place of the clear colour. Target and `under` must share one
// size, as the same rectangle serves for both.
void SdlGraphics::Paint(Color clear, const Region* region, std::size_t first, std::size_t last,
                        SDL_Texture* under) {
  // Follows the clip that the renderer has now, so it is set again only when an item needs another
  // one.
  const SDL_Rect* current = nullptr;
  SDL_Rect clip{};
  if (region != nullptr) {
    clip = SDL_Rect{(*region)[0], (*region)[1], (*region)[2], (*region)[3]};
    current = &clip;
  }
  SDL_RenderSetClipRect(_renderer, current);
  if (under != nullptr) {
    SDL_RenderCopy(_renderer, under, current, current);
  } else if (region == nullptr) {
    SDL_SetRenderDrawColor(_renderer, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    SDL_RenderClear(_renderer);
  } else {
    // SDL_RenderClear ignores the clip rectangle and would wipe the whole canvas, so a region is
    // filled instead. Blending is off for the fill, to replace the old pixels, and must be on
    // again afterwards.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    SDL_RenderFillRect(_renderer, &clip);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  }
  for (std::size_t i = first; i < last; ++i) {
    const Item& item = _items[i];
    const Region box{item.box[0], item.box[1], item.box[2], item.box[3]};
    if (region != nullptr && !Overlap(box, *region)) continue;
    // The item's own clip, within the region being painted.
    SDL_Rect want{};
    const SDL_Rect* wanted = nullptr;
    if (item.clip[2] >= 0) {
      want = SDL_Rect{item.clip[0], item.clip[1], item.clip[2], item.clip[3]};
      wanted = &want;
      if (region != nullptr) {
        const SDL_Rect r{(*region)[0], (*region)[1], (*region)[2], (*region)[3]};
        if (!SDL_IntersectRect(&want, &r, &want)) continue;
      }
    } else if (region != nullptr) {
      want = SDL_Rect{(*region)[0], (*region)[1], (*region)[2], (*region)[3]};
      wanted = &want;
    }
    const bool same = (wanted == nullptr && current == nullptr) ||
                      (wanted != nullptr && current != nullptr && SDL_RectEquals(wanted, current));
    if (!same) {
      clip = want;
      current = wanted != nullptr ? &clip : nullptr;
      SDL_RenderSetClipRect(_renderer, current);
    }
    DrawItem(item);
  }
  // The clip must not leak into the next pass or the final copy to the screen.
  SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlGraphics::DrawItem(const Item& item) {
  const Entry& entry = *item.entry;
  const auto& c = item.quad;
  const bool whole = item.source == Rect{0, 0, 1, 1};
  // A solid picture at full alpha hides what lies below, so blending can be skipped. The texture
  // remembers its mode, so blending has to be switched back on once the picture fades.
  if (entry.opaque && whole)
    SDL_SetTextureBlendMode(entry.texture,
                            item.color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // Runs only for a parallelogram (a sprite's affine transform), where a point's place is the
  // same linear blend of the corners on both triangles of the quad.
  const Vector2 skew = c[0] + c[2] - c[1] - c[3];
  if (entry.runs.empty() || !whole || std::abs(skew.x) > 0.01f || std::abs(skew.y) > 0.01f) {
    DrawQuad(entry.texture, c, item.color, item.source);
    return;
  }
  const SDL_Color col{Channel(item.color.r), Channel(item.color.g), Channel(item.color.b),
                      Channel(item.color.a)};
  const Vector2 across = c[1] - c[0];
  const Vector2 down = c[3] - c[0];
  auto vertex = [&](float u, float v) {
    const Vector2 p = c[0] + across * u + down * v;
    return SDL_Vertex{SDL_FPoint{p.x, p.y}, col, SDL_FPoint{u, v}};
  };
  _vertices.clear();
  _indices.clear();
  for (const auto& run : entry.runs) {
    // Skips the empty run that marks a fully transparent picture.
    if (run[2] <= run[0]) continue;
    const int first = static_cast<int>(_vertices.size());
    _vertices.push_back(vertex(run[0], run[1]));
    _vertices.push_back(vertex(run[2], run[1]));
    _vertices.push_back(vertex(run[2], run[3]));
    _vertices.push_back(vertex(run[0], run[3]));
    // The indices are shifted by the vertices already there: the second run uses 4, 5, 6, 4, 6, 7.
    // All runs then go out in one call.
    for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(first + i);
  }
  if (!_indices.empty())
    SDL_RenderGeometry(_renderer, entry.texture, _vertices.data(),
                       static_cast<int>(_vertices.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
}

// Stays off when the renderer cannot draw into textures. The canvas may be out of date after a
// switch, so the next retained frame is painted whole.
void SdlGraphics::SetRetained(bool on) {
  _retained = on && SDL_RenderTargetSupported(_renderer) == SDL_TRUE;
  _repaintAll = true;
}

// On failure retained mode is switched off, so the warning appears once and later frames go
// straight to the plain path until SetRetained is called again.
bool SdlGraphics::EnsureCanvas() {
  if (_canvas != nullptr && _canvasWidth == _width && _canvasHeight == _height) return true;
  if (_canvas != nullptr) SDL_DestroyTexture(_canvas);
  _canvas = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              std::max(1, _width), std::max(1, _height));
  if (_canvas == nullptr) {
    Log::Warning(std::string("Drawing every frame whole (no frame texture): ") + SDL_GetError());
    _retained = false;
    return false;
  }
  SDL_SetTextureBlendMode(_canvas, SDL_BLENDMODE_NONE);
  _canvasWidth = _width;
  _canvasHeight = _height;
  // The content of a new texture is undefined, so nothing of it may be kept.
  _repaintAll = true;
  return true;
}

// Returns false, with nothing painted, when the frame has to be drawn the plain way. Otherwise the
// canvas holds the complete frame, and _regions lists what changed on it, for DrawToSurface to
// copy.
bool SdlGraphics::PaintRetained(const render::DrawList& list) {
  if (!_retained || !EnsureCanvas()) return false;
  const Color clear = list.ClearColor();
  const Region screen{0, 0, _width, _height};
  _regions.clear();
  // The clear colour shows wherever no item covers it, so a change affects the whole screen.
  if (_repaintAll || !(clear == _previousClear)) {
    _regions.push_back(screen);
  } else {
    Damage(_regions);
  }
  // Mostly damaged: one pass over everything costs less than a pass per region.
  std::int64_t damaged = 0;
  for (const Region& r : _regions) damaged += Area(r);
  // The limit is three quarters: at 540 x 960, more than 388800 damaged pixels lead to a full
  // repaint.
  if (damaged * 4 > Area(screen) * 3) _regions.assign(1, screen);
  // Must come before the canvas becomes the target, since it may draw into its own texture, and
  // before the swap below, since it compares this frame with the previous one.
  const std::size_t still = StillLayers(clear);
  SDL_SetRenderTarget(_renderer, _canvas);
  _painted = 0;
  for (const Region& r : _regions) {
    Paint(clear, &r, still, _items.size(), still > 0 ? _still : nullptr);
    _painted += Area(r);
  }
  SDL_SetRenderTarget(_renderer, nullptr);
  _repaintAll = false;
  _previousClear = clear;
  // This frame becomes the one to compare with, and the older list keeps its memory for the next
  // CollectItems.
  std::swap(_previous, _items);
  return true;
}

// Returns how many leading items the still picture stands for, or 0 when it cannot be used. The
// caller then paints only the items after them on top of it.
std::size_t SdlGraphics::StillLayers(Color clear) {
  // The digest of the frame's first `count` items, with what they are painted over.
  auto prefix = [&](std::size_t count) {
    // The size and clear colour are part of the digest because the picture was painted at that
    // size over that colour.
    std::uint64_t h =
        (static_cast<std::uint64_t>(_width) << 32) ^ static_cast<std::uint32_t>(_height);
    for (float v : {clear.r, clear.g, clear.b}) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    }
    for (std::size_t i = 0; i < count; ++i) h = (h ^ _items[i].digest) * 1099511628211ull;
    return h;
  };
  // As long as the covered items stay the same the picture is used as it is, whatever changes
  // behind them in the list.
  if (_still != nullptr && _stillCount > 0 && _stillCount <= _items.size() &&
      prefix(_stillCount) == _stillDigest)
    return _stillCount;
  // The leading items that the previous frame drew too, painted once into a picture of their
  // own; not more often than every half second, so a backdrop that keeps moving is not
  // painted twice a frame.
  std::size_t common = 0;
  while (common < _items.size() && common < _previous.size() &&
         _items[common].digest == _previous[common].digest)
    ++common;
  // Marks the old picture as unusable before the early returns, so none of them leaves a stale one
  // in use. After a painting at frame 100, the next one can come at frame 130.
  _stillCount = 0;
  if (common == 0 || _frame < _stillPainted + kStillRepaintFrames) return 0;
  if (_still == nullptr || _stillWidth != _width || _stillHeight != _height) {
    if (_still != nullptr) SDL_DestroyTexture(_still);
    _still = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               std::max(1, _width), std::max(1, _height));
    if (_still == nullptr) return 0;
    SDL_SetTextureBlendMode(_still, SDL_BLENDMODE_NONE);
    _stillWidth = _width;
    _stillHeight = _height;
  }
  SDL_SetRenderTarget(_renderer, _still);
  const Region screen{0, 0, _width, _height};
  Paint(clear, &screen, 0, common, nullptr);
  _stillCount = common;
  _stillDigest = prefix(common);
  _stillPainted = _frame;
  return _stillCount;
}

// The counter goes up before the items are collected, so that the textures used now carry the
// current frame number when Evict compares it.
void SdlGraphics::Draw(const render::DrawList& list) {
  ++_frame;
  SDL_GetRendererOutputSize(_renderer, &_width, &_height);
  CollectItems(list);
  if (PaintRetained(list)) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    // The whole canvas is copied even if little changed, because SDL does not promise that the
    // back buffer keeps its content after a present.
    SDL_RenderCopy(_renderer, _canvas, nullptr, nullptr);
  } else {
    Paint(list.ClearColor(), nullptr, 0, _items.size(), nullptr);
    _painted = static_cast<std::int64_t>(_width) * _height;
  }
  // Prepared rasters serve one frame; what was used has its own texture by now.
  _ready.reset();
  Evict();
}

// Copies only the changed regions into the surface and lists them in `updated`. The surface must
// therefore still hold the previous frame elsewhere; a fresh one needs a full repaint first. A
// false result means that the surface was left alone.
bool SdlGraphics::DrawToSurface(const render::DrawList& list, SDL_Surface* surface,
                                std::vector<SDL_Rect>& updated) {
  updated.clear();
  SDL_GetRendererOutputSize(_renderer, &_width, &_height);
  if (!_retained || surface == nullptr || surface->w != _width || surface->h != _height)
    return false;
  ++_frame;
  CollectItems(list);
  if (!PaintRetained(list)) {
    Evict();
    return false;
  }
  // PaintRetained has put the default target back, but the pixels are to be read from the canvas.
  SDL_SetRenderTarget(_renderer, _canvas);
  for (const Region& r : _regions) {
    const SDL_Rect rect{r[0], r[1], r[2], r[3]};
    // The address of the region's first pixel: at (10, 20) with a pitch of 2160 and 4 bytes per
    // pixel it is 43240 bytes in. Passing the full pitch makes each row land below the last.
    auto* pixels = static_cast<Uint8*>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(rect.y) * surface->pitch +
                   static_cast<std::ptrdiff_t>(rect.x) * surface->format->BytesPerPixel;
    if (SDL_RenderReadPixels(_renderer, &rect, surface->format->format, pixels, surface->pitch) ==
        0)
      updated.push_back(rect);
  }
  SDL_SetRenderTarget(_renderer, nullptr);
  _ready.reset();
  Evict();
  return true;
}

void SdlGraphics::DropOtherSizes(std::uint64_t serial) {
  for (auto it = _pictures.begin(); it != _pictures.end();) {
    // Sizes already used in this frame stay, since collected items point at them and one picture
    // may appear at several sizes.
    if (it->second.serial == serial && it->second.lastUsed != _frame) {
      if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
      it = _pictures.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlGraphics::Evict() {
  // Sweeps on each thirtieth frame only. A text last used at frame 100 may go once more than 120
  // frames have passed, so it is dropped at frame 240.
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

// While it lives, reads come from the canvas when there is one in use; its destructor restores the
// default target on every way out, early returns included.
class SdlGraphics::ReadCanvas {
 public:
  explicit ReadCanvas(SdlGraphics& graphics) : _renderer(graphics._renderer) {
    if (graphics._retained && graphics._canvas != nullptr) {
      SDL_SetRenderTarget(_renderer, graphics._canvas);
      _set = true;
    }
  }
  ~ReadCanvas() {
    if (_set) SDL_SetRenderTarget(_renderer, nullptr);
  }
  ReadCanvas(const ReadCanvas&) = delete;
  ReadCanvas& operator=(const ReadCanvas&) = delete;

 private:
  SDL_Renderer* _renderer;
  bool _set = false;
};

bool SdlGraphics::SavePng(const std::filesystem::path& file) {
  ReadCanvas canvas(*this);
  // Without a canvas an offscreen surface already holds the pixels and is saved directly. In
  // retained mode the frame is on the canvas and has to be read back.
  SDL_Surface* surface = _retained ? nullptr : _offscreen;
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
  // An error here is not examined, because a folder that is still missing makes the write below
  // fail, and that is reported.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
  if (!ok) Log::Warning("Cannot write " + file.string() + ": " + IMG_GetError());
  if (read != nullptr) SDL_FreeSurface(read);
  return ok;
}

// Takes output pixels and gives channels from 0 to 1: a byte of 51 becomes 0.2. A failed read
// gives the clear colour of Color::Clear instead of an error.
Color SdlGraphics::ReadPixel(int x, int y) {
  ReadCanvas canvas(*this);
  Uint8 rgba[4] = {0, 0, 0, 0};
  SDL_Rect rect{x, y, 1, 1};
  if (SDL_RenderReadPixels(_renderer, &rect, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0)
    return Color::Clear();
  return Color{rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

}  // namespace sumfire::engine::sdl
