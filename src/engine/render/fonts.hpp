#pragma once
// Text measuring. The graphics backend installs real font metrics (the bundled sans-serif
// font); without one, an estimate keeps layout working (tests of pure logic, tools).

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
};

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
};

}  // namespace sumfire::engine::render
