#pragma once
// Easing curves: map a normalised time t in [0, 1] to progress. Overshooting curves (back)
// leave [0, 1] in the middle but always give 0 at 0 and 1 at 1.

namespace sumfire::engine::tween {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InBack,   // pulls back first, then goes
  OutBack,  // overshoots the end, then settles
  InOutBack,
  OutSine,
  InOutSine,
};

// Used by every tween that names no ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace sumfire::engine::tween
