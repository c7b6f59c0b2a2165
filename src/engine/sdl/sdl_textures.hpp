#pragma once
// Decoding picture files into run-time textures (RGBA pixels), for pictures made or fetched
// at run time (an avatar from a file address, a texture resource). PNG, JPEG, BMP and SVG.

#include <filesystem>
#include <string_view>

#include "engine/render/picture.hpp"

namespace sumfire::engine::sdl {

// None (and a warning) when the file cannot be read or decoded.
render::TexturePtr LoadTextureFile(const std::filesystem::path& file);
// A picture resource of the current content ("UI/Gallery/Ship") as a texture; none when missing.
render::TexturePtr LoadTextureResource(const Resources& content, std::string_view path);

}  // namespace sumfire::engine::sdl
