#pragma once
// One full-screen colour overlay: its colour, how long it fades in, stays and fades out, and
// what runs when it is finished. A fade of NO_FADE_IN / NO_FADE_OUT (-1) does not happen: the
// colour is shown at once, or stays shown.

#include <cmath>
#include <functional>

#include "engine/core/math.hpp"

namespace sumfire {

struct OverlayRequestData {
  static constexpr float NO_FADE_IN = -1.0f;
  static constexpr float NO_FADE_OUT = -1.0f;

  engine::Color Color{0, 0, 0, 1};
  float DurationStay = 0;
  float DurationFadeIn = NO_FADE_IN;
  float DurationFadeOut = NO_FADE_OUT;
  std::function<void()> EndOverlayCallback;

  OverlayRequestData() = default;
  OverlayRequestData(engine::Color color, float durationStay, float durationFadeIn,
                     float durationFadeOut, std::function<void()> endOverlayCallback = {})
      : Color(color),
        DurationStay(durationStay),
        DurationFadeIn(durationFadeIn),
        DurationFadeOut(durationFadeOut),
        EndOverlayCallback(std::move(endOverlayCallback)) {}

  static OverlayRequestData InOutEffect(engine::Color color, float durationStay,
                                        float durationFadeIn, float durationFadeOut) {
    return {color, durationStay, durationFadeIn, durationFadeOut};
  }
  static OverlayRequestData InEffect(engine::Color color, float durationFadeIn) {
    return {color, 0, durationFadeIn, NO_FADE_OUT};
  }
  static OverlayRequestData OutEffect(engine::Color color, float durationStay,
                                      float durationFadeOut) {
    return {color, durationStay, NO_FADE_IN, durationFadeOut};
  }

  static bool IsNoFade(float duration) { return std::fabs(duration - NO_FADE_IN) < 1e-4f; }
  bool HasFadeIn() const { return !IsNoFade(DurationFadeIn); }
  bool HasFadeOut() const { return !IsNoFade(DurationFadeOut); }
};

}  // namespace sumfire
