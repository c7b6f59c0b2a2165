#pragma once
// Colours from 0..255 channel values.

#include "engine/core/math.hpp"

namespace sumfire {

class ColorUtils {
 public:
  // Each channel is the given integer divided by 255; alpha 1 when not given.
  static engine::Color GetHexColor(int r, int g, int b) { return GetHexColor(r, g, b, 255); }
  static engine::Color GetHexColor(int r, int g, int b, int a) {
    return engine::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                         static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f);
  }
};

}  // namespace sumfire
