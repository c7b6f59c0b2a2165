/*
 * Keeps the process-wide font state: the installed metrics with an estimate to fall back on, and
 * the current face with a counter that tells caches when it changed.
 */
#include "engine/render/fonts.hpp"

namespace sumfire::engine::render {
namespace {
std::shared_ptr<IFontMetrics>& Slot() {
  static std::shared_ptr<IFontMetrics> metrics;
  return metrics;
}
std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so a two-byte "é" counts once.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

Vector2 EstimatedFontMetrics::Measure(std::string_view utf8, int pixelSize) {
  return Vector2{0.55f * static_cast<float>(pixelSize) * static_cast<float>(CodePoints(utf8)),
                 1.2f * static_cast<float>(pixelSize)};
}
float EstimatedFontMetrics::LineHeight(int pixelSize) {
  return 1.2f * static_cast<float>(pixelSize);
}

IFontMetrics& Fonts::Metrics() {
  static EstimatedFontMetrics estimate;
  auto& slot = Slot();
  // The reference points into the installed object; do not keep it across SetMetrics.
  return slot ? *slot : static_cast<IFontMetrics&>(estimate);
}
void Fonts::SetMetrics(std::shared_ptr<IFontMetrics> metrics) {
  Slot() = std::move(metrics);
}

namespace {
FontFace g_face = FontFace::Reading;
std::uint64_t g_faceGeneration = 0;
}  // namespace

FontFace Fonts::Face() {
  return g_face;
}
void Fonts::SetFace(FontFace face) {
  // Setting the same face again must not invalidate cached layouts.
  if (face == g_face) return;
  g_face = face;
  ++g_faceGeneration;
}
std::uint64_t Fonts::FaceGeneration() {
  return g_faceGeneration;
}

}  // namespace sumfire::engine::render
