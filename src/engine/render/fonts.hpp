#pragma once
// Text measuring. The graphics backend installs real font metrics (the game's reading face);
// without one, an estimate keeps layout working (tests of pure logic, tools).
//
// The face is a choice of the player: the reading face made for young readers, or a
// dyslexia-friendly face. Each has a regular and a bold weight; glyphs a face lacks come from
// the fallback face of the same weight.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/math.hpp"

namespace sumfire::engine::render {

class IFontMetrics {
 public:
  virtual ~IFontMetrics() = default;
  // Width and height in pixels of one line of plain text.
  virtual Vector2 Measure(std::string_view utf8, int pixelSize) = 0;
  // Distance between two baselines.
  virtual float LineHeight(int pixelSize) = 0;
  // The bold weight's width and height; metrics without a bold weight measure regular.
  virtual Vector2 MeasureBold(std::string_view utf8, int pixelSize) {
    return Measure(utf8, pixelSize);
  }
};

enum class FontFace : std::uint8_t { Reading, Dyslexic };

// 0.55 em per character, 1.2 em per line.
class EstimatedFontMetrics final : public IFontMetrics {
 public:
  Vector2 Measure(std::string_view utf8, int pixelSize) override;
  float LineHeight(int pixelSize) override;
};

class Fonts {
 public:
  // The installed metrics, or the estimate.
  static IFontMetrics& Metrics();
  static void SetMetrics(std::shared_ptr<IFontMetrics> metrics);
  // The face every text is measured and drawn in (the reading face unless set).
  static FontFace Face();
  static void SetFace(FontFace face);
  // Grows whenever the face changes, so cached layouts know to measure again.
  static std::uint64_t FaceGeneration();
};

}  // namespace sumfire::engine::render
