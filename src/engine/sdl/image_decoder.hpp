#pragma once
// Decoding downloaded pictures (PNG or JPEG) into run-time textures. The size is read from
// the file's header first, so a small file that claims a huge picture is refused before any
// pixel memory is taken.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/picture.hpp"

namespace sumfire::engine::sdl {

enum class ImageFormat { Unknown, Png, Jpeg };

struct ImageHeader {
  ImageFormat format = ImageFormat::Unknown;
  int width = 0;
  int height = 0;
};

// The format and size a PNG or JPEG file states; Unknown when it is neither or the header
// cannot be read.
ImageHeader ReadImageHeader(const std::vector<std::uint8_t>& bytes);

// The picture as RGBA pixels; none (with the reason in `error`) for anything but a PNG or
// JPEG of at most maxSide × maxSide pixels that decodes.
render::TexturePtr DecodeImage(const std::vector<std::uint8_t>& bytes, int maxSide,
                               std::string& error);

}  // namespace sumfire::engine::sdl
