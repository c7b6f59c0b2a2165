/*
 * Records a frame as an ordered vector of commands and reduces it to a 64-bit hash. The Add
 * methods drop input that would not show, while SetClip appends a state change for the commands
 * after it. Both digests run through one HashCommand, so a new DrawCommand field must be hashed
 * there too, or changes to it go unnoticed.
 */
#include "engine/render/draw_list.hpp"

#include <cstring>

namespace sumfire::engine::render {
namespace {
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the bit pattern, so 0.0 and -0.0 give different digests although they compare equal.
  void Float(float v) { Bytes(&v, sizeof v); }
  void U64(std::uint64_t v) { Bytes(&v, sizeof v); }
};

void HashCommand(Hasher& h, const DrawCommand& c);
}  // namespace

void DrawList::AddPicture(const PicturePtr& picture, const Corners& corners, Color color,
                          Vector2 pixelSize, const Rect& source) {
  if (!picture || color.a <= 0.0f) return;
  DrawCommand command;
  command.kind = DrawCommand::Kind::Picture;
  command.picture = picture;
  command.corners = corners;
  command.color = color;
  command.pixelSize = pixelSize;
  command.source = source;
  _commands.push_back(std::move(command));
}

void DrawList::AddText(std::string text, int fontPixels, const Corners& corners, Color color,
                       bool bold) {
  if (text.empty() || fontPixels <= 0 || color.a <= 0.0f) return;
  DrawCommand command;
  command.kind = DrawCommand::Kind::Text;
  command.text = std::move(text);
  command.fontPixels = fontPixels;
  command.bold = bold;
  // Captured now, so a later SetFace does not alter runs already queued.
  command.face = Fonts::Face();
  command.corners = corners;
  command.color = color;
  _commands.push_back(std::move(command));
}

void DrawList::SetClip(const std::optional<Rect>& clip) {
  DrawCommand command;
  command.kind = DrawCommand::Kind::Clip;
  // The negative size marks "no clip" and stays distinct from a given rectangle of zero size.
  command.clip = clip ? *clip : Rect{0, 0, -1, -1};
  _commands.push_back(std::move(command));
}

namespace {
void HashCommand(Hasher& h, const DrawCommand& c) {
  h.U64(static_cast<std::uint64_t>(c.kind));
  // The serial stands in for the pixels; real serials start at 1, which leaves 0 for no picture.
  h.U64(c.picture ? c.picture->Serial() : 0);
  h.Bytes(c.text.data(), c.text.size());
  h.U64(static_cast<std::uint64_t>(c.fontPixels));
  // Weight in bit 0, face above it: bold Dyslexic gives 1 | (1 << 1) = 3.
  h.U64((c.bold ? 1u : 0u) | (static_cast<std::uint64_t>(c.face) << 1));
  for (const auto& v : c.corners) {
    h.Float(v.x);
    h.Float(v.y);
  }
  h.Float(c.color.r);
  h.Float(c.color.g);
  h.Float(c.color.b);
  h.Float(c.color.a);
  h.Float(c.source.x);
  h.Float(c.source.y);
  h.Float(c.source.width);
  h.Float(c.source.height);
  h.Float(c.pixelSize.x);
  h.Float(c.pixelSize.y);
  h.Float(c.clip.x);
  h.Float(c.clip.y);
  h.Float(c.clip.width);
  h.Float(c.clip.height);
}

}  // namespace

std::uint64_t Digest(const DrawCommand& command) {
  Hasher h;
  HashCommand(h, command);
  return h.h;
}

std::uint64_t DrawList::Digest() const {
  Hasher h;
  h.Float(_clear.r);
  h.Float(_clear.g);
  h.Float(_clear.b);
  // One running hash covers the whole list, so swapping two commands changes the result.
  for (const auto& c : _commands) HashCommand(h, c);
  return h.h;
}

Corners RectCorners(float x, float y, float w, float h) {
  return Corners{Vector2{x, y}, Vector2{x + w, y}, Vector2{x + w, y + h}, Vector2{x, y + h}};
}

}  // namespace sumfire::engine::render
