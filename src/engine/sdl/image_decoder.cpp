/*
 * Turns the bytes of a picture file into a texture in two stages. ReadImageHeader tries the PNG
 * layout, then walks the JPEG segments, and takes no pixel memory for it. DecodeImage holds the
 * stated size against the limit and only then lets SDL_image decode. The result is converted to
 * RGBA, compared with the header once more and copied row by row into a tightly packed buffer.
 */
#include "engine/sdl/image_decoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace sumfire::engine::sdl {

namespace {

// Each byte is widened before its shift, so a first byte of 0x80 or more cannot run into the sign
// bit of an int. The bytes 00 00 02 1C give 540.
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

ImageHeader PngHeader(const std::vector<std::uint8_t>& b) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 ||
      std::memcmp(b.data() + 12, "IHDR", 4) != 0)
    return {};
  // The width comes after 8 signature, 4 length and 4 type bytes, and the height ends at byte 24,
  // hence the size check above.
  const std::uint32_t w = BigEndian32(b.data() + 16);
  const std::uint32_t h = BigEndian32(b.data() + 20);
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return {};
  return {ImageFormat::Png, static_cast<int>(w), static_cast<int>(h)};
}

ImageHeader JpegHeader(const std::vector<std::uint8_t>& b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return {};
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return {};
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone, without a length field; reading one would take the bytes of the
    // next marker for a length.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
    if (length < 2) return {};
    // Start of frame (baseline, progressive, ...; not DHT 0xC4, JPG 0xC8, DAC 0xCC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (at + 9 > b.size()) return {};
      const int h = (b[at + 5] << 8) | b[at + 6];
      const int w = (b[at + 7] << 8) | b[at + 8];
      if (w == 0 || h == 0) return {};
      return {ImageFormat::Jpeg, w, h};
    }
    if (marker == 0xD9 || marker == 0xDA) return {};  // end or scan data before any frame
    // The length counts its own two bytes but not the marker: a segment of length 16 at offset 2
    // puts the next marker at 20.
    at += 2 + length;
  }
  return {};
}

}  // namespace

ImageHeader ReadImageHeader(const std::vector<std::uint8_t>& bytes) {
  if (ImageHeader png = PngHeader(bytes); png.format != ImageFormat::Unknown) return png;
  return JpegHeader(bytes);
}

render::TexturePtr DecodeImage(const std::vector<std::uint8_t>& bytes, int maxSide,
                               std::string& error) {
  const ImageHeader header = ReadImageHeader(bytes);
  if (header.format == ImageFormat::Unknown) {
    error = "not a PNG or JPEG picture";
    return nullptr;
  }
  if (header.width > maxSide || header.height > maxSide) {
    error = "the picture is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
            " pixels, more than " + std::to_string(maxSide) + "x" + std::to_string(maxSide);
    return nullptr;
  }
  // The stream reads straight from `bytes` without a copy. The loader leaves it open, so it is
  // closed below whether or not the decoding worked.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* loaded = header.format == ImageFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (loaded == nullptr) {
    error = std::string("the picture does not decode: ") + IMG_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  // The decoder's size must agree with the header's.
  if (rgba->w != header.width || rgba->h != header.height) {
    SDL_FreeSurface(rgba);
    error = "the picture's size does not match its header";
    return nullptr;
  }
  // Surface rows may be padded, so the source steps by pitch and the target by width × 4.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(
        pixels.data() + static_cast<std::size_t>(y) * rgba->w * 4,
        static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
        static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  const int w = rgba->w;
  const int h = rgba->h;
  SDL_FreeSurface(rgba);
  return std::make_shared<const render::Texture>(w, h, std::move(pixels));
}

}  // namespace sumfire::engine::sdl
