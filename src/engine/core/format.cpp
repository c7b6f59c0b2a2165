/*
 * Turns numbers into text and fills numbered placeholders in message templates. Walk is the single
 * parser: it checks the syntax and reports literal characters and indices to callbacks, so
 * FormatArgs and PlaceholderSpan accept the same patterns. Only FormatArgs compares an index with
 * the number of arguments.
 */
#include "engine/core/format.hpp"

#include <charconv>
#include <cmath>

namespace sumfire::engine {
namespace {

// to_chars without a precision gives the shortest digits that read back as the same value, and 64
// characters are ample for that.
template <typename F>
std::string ShortestText(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  std::string text(buffer, result.ptr);
  // Negative zero prints without its sign.
  if (text == "-0") text = "0";
  return text;
}

// Walks the pattern; calls onText for literal runs and onIndex for each placeholder.
template <typename OnText, typename OnIndex>
void Walk(std::string_view pattern, OnText onText, OnIndex onIndex) {
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '{') {
      // Doubled braces are tested first, so "{{0}}" yields the literal text "{0}" and no
      // placeholder.
      if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
        onText('{');
        i += 2;
        continue;
      }
      std::size_t close = pattern.find('}', i + 1);
      if (close == std::string_view::npos)
        throw FormatError("Input string was not in a correct format.");
      std::string_view inside = pattern.substr(i + 1, close - i - 1);
      // Alignment and format parts ("{0,5}", "{0:N0}") are accepted and ignored.
      std::size_t cut = inside.find_first_of(",:");
      // For "{0,5}" the cut is at 1, leaving "0"; without a comma or colon the cut is npos and the
      // whole text stays.
      std::string_view digits = inside.substr(0, cut);
      while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
      std::size_t index = 0;
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // from_chars stops at the first non-digit, so the end pointer must be compared too: "1a"
      // would otherwise pass as 1.
      if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
        throw FormatError("Input string was not in a correct format.");
      onIndex(index);
      i = close + 1;
      continue;
    }
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        onText('}');
        i += 2;
        continue;
      }
      throw FormatError("Input string was not in a correct format.");
    }
    onText(c);
    ++i;
  }
}

}  // namespace

std::string ToText(float value) {
  return ShortestText(value);
}
std::string ToText(double value) {
  return ShortestText(value);
}

std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  Walk(
      pattern, [&](char c) { out.push_back(c); },
      [&](std::size_t index) {
        // Checked as each placeholder is reached; the exception discards the partly built text.
        if (index >= args.size())
          throw FormatError(
              "Index (zero based) must be greater than or equal to zero and less than the size "
              "of the argument list.");
        out += args[index];
      });
  return out;
}

// Keeps the maximum, so order and repeats don't matter: "{2} {0}" gives 3.
std::size_t PlaceholderSpan(std::string_view pattern) {
  std::size_t span = 0;
  Walk(
      pattern, [](char) {}, [&](std::size_t index) { span = std::max(span, index + 1); });
  return span;
}

}  // namespace sumfire::engine
