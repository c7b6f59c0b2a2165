/*
 * Builds punch, shake and typing tweens on top of Custom, each from a begin step that captures the
 * starting value and a render step that works out the current one. The two steps share that
 * captured value through a shared pointer, since it is known only once the tween starts. Rendering
 * uses linear progress, so an ease set on the tween itself has no effect. Begin runs once per
 * tween, so looped runs reuse the captured start.
 */
#include "engine/tween/effects.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sumfire::engine::tween {
namespace {
constexpr float kPi = 3.14159265358979f;

struct Token {
  std::string text;
  bool tag;
};

// Sequence length from the lead byte; a stray continuation byte or other invalid lead counts as 1,
// so the tokenizer keeps moving forward.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Splits into visible characters (whole UTF-8 sequences) and, with rich text, whole tags.
std::vector<Token> Tokenize(std::string_view text, bool richText) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    // A tag needs a letter or slash after '<' and a '>' before the next '<', so "a < b" stays
    // plain text. An opening tag, "Hi" and a closing tag make four tokens, two of them visible.
    if (richText && text[i] == '<' && i + 1 < text.size() &&
        (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/')) {
      const std::size_t close = text.find('>', i + 1);
      const std::size_t nextOpen = text.find('<', i + 1);
      if (close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || close < nextOpen)) {
        tokens.push_back(Token{std::string(text.substr(i, close - i + 1)), true});
        i = close + 1;
        continue;
      }
    }
    const std::size_t n =
        std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
    tokens.push_back(Token{std::string(text.substr(i, n)), false});
    i += n;
  }
  return tokens;
}

}  // namespace

Vector3 PunchOffset(Vector3 punch, float t, int vibrato, float elasticity) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t >= 1.0f) return {};
  const float swings = static_cast<float>(std::max(1, vibrato));
  // With vibrato 1, elasticity 0.5 and a punch of 10, t = 0.25 gives 0.75 * 1 * 10 = 7.5, and t =
  // 0.75 gives 0.25 * -0.5 * 10 = -1.25.
  float wave = std::sin(2.0f * kPi * swings * t);
  if (wave < 0) wave *= std::clamp(elasticity, 0.0f, 1.0f);
  const float strength = (1.0f - t) * wave;
  return punch * strength;
}

std::shared_ptr<FunctionTween> Punch(Vector3Getter get, Vector3Setter set, Vector3 punch,
                                     float duration, int vibrato, float elasticity) {
  auto start = std::make_shared<Vector3>();
  return Custom(
      duration, [get, start] { *start = get(); },
      [set, start, punch, vibrato, elasticity](float, float linear) {
        set(*start + PunchOffset(punch, linear, vibrato, elasticity));
      });
}

std::shared_ptr<FunctionTween> Shake(Vector3Getter get, Vector3Setter set, float duration,
                                     Vector3 strength, int vibrato, float randomness, bool fadeOut,
                                     IRandomSource* random) {
  struct State {
    Vector3 start;
    std::vector<Vector2> points;  // offsets; the first and the last are zero
  };
  auto state = std::make_shared<State>();
  auto begin = [get, state, duration, strength, vibrato, randomness, fadeOut, random] {
    // The source is picked when the tween starts, so a given one must still exist then.
    IRandomSource& rng = random ? *random : Random::Shared();
    state->start = get();
    // Vibrato 10 over 0.5 s gives 5 shakes, hence 6 points: zero, four offsets fading by 0.8, 0.6,
    // 0.4 and 0.2, and zero again. The minimum of 2 keeps one real offset between the two zeros.
    const int shakes =
        std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    state->points.assign(1, Vector2{});
    float angle = rng.Range(0.0f, 360.0f);
    for (int i = 1; i < shakes; ++i) {
      if (i > 1) angle += 180.0f + rng.Range(-randomness, randomness);
      const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(shakes) : 1.0f;
      const float radians = angle * kPi / 180.0f;
      state->points.push_back(
          Vector2{std::cos(radians) * strength.x * fade, std::sin(radians) * strength.y * fade});
    }
    state->points.push_back(Vector2{});
  };
  auto render = [set, state](float, float linear) {
    const auto& points = state->points;
    if (points.size() < 2) return;
    const float segments = static_cast<float>(points.size() - 1);
    const float pos = std::clamp(linear, 0.0f, 1.0f) * segments;
    // At linear 1 the position equals the segment count; capping the index keeps index + 1 inside
    // the list, and f becomes 1.
    const std::size_t index = std::min(static_cast<std::size_t>(pos), points.size() - 2);
    const float f = pos - static_cast<float>(index);
    const Vector2 offset = points[index] + (points[index + 1] - points[index]) * f;
    set(Vector3{state->start.x + offset.x, state->start.y + offset.y, state->start.z});
  };
  return Custom(duration, begin, render);
}

std::string TypedTextAt(std::string_view from, std::string_view to, float progress, bool richText,
                        ScrambleMode scramble, IRandomSource* random) {
  const auto target = Tokenize(to, richText);
  const auto old = Tokenize(from, richText);
  // Tags of the old text are dropped; only its characters can show as leftovers.
  std::vector<std::string> oldVisible;
  for (const auto& token : old)
    if (!token.tag) oldVisible.push_back(token.text);
  std::size_t targetVisible = 0;
  for (const auto& token : target)
    if (!token.tag) ++targetVisible;

  const bool scrambling = scramble != ScrambleMode::None;
  // Without scrambling the longer text sets the pace: from "abcdef" to "Hi" at 0.5, 3 of 6 places
  // are revealed and the result is "Hidef".
  const std::size_t length =
      scrambling ? targetVisible : std::max(targetVisible, oldVisible.size());
  progress = std::clamp(progress, 0.0f, 1.0f);
  const std::size_t revealed =
      progress >= 1.0f
          ? length
          : std::min(length,
                     static_cast<std::size_t>(std::floor(progress * static_cast<float>(length))));
  if (revealed >= length && revealed >= targetVisible) {
    if (progress >= 1.0f || oldVisible.size() <= revealed) return std::string(to);
  }

  std::string out;
  std::size_t shown = 0;
  std::size_t i = 0;
  for (; i < target.size(); ++i) {
    if (!target[i].tag) {
      // Breaks at the first character not yet due, after the tags before it have been written.
      if (shown == revealed) break;
      ++shown;
    }
    out += target[i].text;
  }
  // Tags not reached yet, so that everything opened is closed again.
  for (std::size_t j = i; j < target.size(); ++j)
    if (target[j].tag) out += target[j].text;
  // Numerals or leftovers are appended after all the tags of the new text, not between them.
  if (scrambling) {
    IRandomSource& rng = random ? *random : Random::Shared();
    for (std::size_t j = revealed; j < targetVisible; ++j)
      out += static_cast<char>('0' + rng.Range(0, 10));
  } else {
    for (std::size_t j = revealed; j < oldVisible.size(); ++j) out += oldVisible[j];
  }
  return out;
}

// The random pointer is kept and used while scrambled text is rendered, so a given source must
// live as long as the tween plays.
std::shared_ptr<FunctionTween> TypeText(std::function<std::string()> get,
                                        std::function<void(const std::string&)> set, std::string to,
                                        float duration, bool richText, ScrambleMode scramble,
                                        IRandomSource* random) {
  auto from = std::make_shared<std::string>();
  auto tween = Custom(
      duration, [get, from] { *from = get(); },
      [set, from, to = std::move(to), richText, scramble, random](float, float linear) {
        set(TypedTextAt(*from, to, linear, richText, scramble, random));
      });
  tween->SetEase(Ease::Linear);
  return tween;
}

}  // namespace sumfire::engine::tween
