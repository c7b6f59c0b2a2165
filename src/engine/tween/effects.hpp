#pragma once
// Ready-made tweens that are more than a move from A to B: punches, shakes and typed text.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/tween/tween.hpp"

namespace sumfire::engine::tween {

using Vector3Getter = std::function<Vector3()>;
using Vector3Setter = std::function<void(const Vector3&)>;

// Swings away from the start value in the direction of `punch` and back, `vibrato` times,
// with a swing that dies down; `elasticity` (0..1) is how far it swings past the start to the
// other side. Ends exactly at the start value. The ease is not used.
std::shared_ptr<FunctionTween> Punch(Vector3Getter get, Vector3Setter set, Vector3 punch,
                                     float duration, int vibrato = 10, float elasticity = 1.0f);

// Offset of a punch at linear progress t (exposed for tests and for own uses).
Vector3 PunchOffset(Vector3 punch, float t, int vibrato, float elasticity);

// Shakes around the start value: about `vibrato` direction changes per second, each new
// direction within `randomness` degrees of the opposite of the previous one, fading out
// towards the end (when fadeOut). Only x and y shake. Ends exactly at the start value.
// Directions come from the shared random source unless one is given.
std::shared_ptr<FunctionTween> Shake(Vector3Getter get, Vector3Setter set, float duration,
                                     Vector3 strength, int vibrato = 10, float randomness = 90.0f,
                                     bool fadeOut = true, IRandomSource* random = nullptr);

enum class ScrambleMode { None, Numerals };

// The text shown at `progress` (0..1) while typing from `from` to `to`: the first characters
// of `to`, then what is left of `from` beyond them (or random numerals in place of the
// characters of `to` not revealed yet, when scrambling). Typing towards "" wipes `from` away
// from the left. With rich text, tags such as <color=#FF0000FF> take no time, are kept whole,
// and the tags of `to` that are not reached yet are still written (so every tag stays closed).
std::string TypedTextAt(std::string_view from, std::string_view to, float progress, bool richText,
                        ScrambleMode scramble, IRandomSource* random = nullptr);

// Types from the current text (read when the tween starts) to `to`.
std::shared_ptr<FunctionTween> TypeText(std::function<std::string()> get,
                                        std::function<void(const std::string&)> set, std::string to,
                                        float duration, bool richText = true,
                                        ScrambleMode scramble = ScrambleMode::None,
                                        IRandomSource* random = nullptr);

}  // namespace sumfire::engine::tween
