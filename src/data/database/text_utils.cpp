/*
 * Turns short pieces of text into trimmed views, lists and typed values. The number parsers share
 * two templates, one for whole numbers and one for reals, which trim the text, check its
 * characters themselves and then hand it to std::from_chars, so the device locale plays no part.
 * Input that does not parse as a whole gives an empty optional instead of an exception or a
 * partial result. Nothing is kept between calls.
 */
#include "data/database/text_utils.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

namespace sumfire::data {
namespace {

// The sign is taken off first because from_chars accepts no minus for an unsigned target; one
// magnitude then serves signed and unsigned types alike.
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
  std::string_view t = TrimView(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Parse the magnitude as unsigned 64-bit, then check the range of T.
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
  // The characters are known to be digits by now, so an error here means a magnitude beyond 64
  // bits.
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  if constexpr (std::is_signed_v<T>) {
    const uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<T>::max());
    if (negative) {
      if (magnitude > maxPositive + 1) return std::nullopt;
      // For int32_t, "-2147483648" has the magnitude 2147483648, one above the largest positive
      // value. It is returned directly, since it cannot be held as a positive T and then negated.
      if (magnitude == maxPositive + 1) return std::numeric_limits<T>::min();
      return static_cast<T>(-static_cast<T>(magnitude));
    }
    if (magnitude > maxPositive) return std::nullopt;
    return static_cast<T>(magnitude);
  } else {
    if (negative) {
      // An unsigned type accepts "-0" as zero but refuses "-1".
      if (magnitude != 0) return std::nullopt;
      return T{0};
    }
    if (magnitude > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(magnitude);
  }
}

template <typename T>
std::optional<T> ParseReal(std::string_view text) {
  std::string_view t = TrimView(text);
  if (!t.empty() && t.front() == '+') {
    // from_chars does not take a leading plus, so it is dropped here. The check for a second sign
    // keeps "+-2" from being read as -2.
    t.remove_prefix(1);
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) return std::nullopt;
  }
  if (t.empty()) return std::nullopt;
  // Only digits, a point, a sign and an exponent may appear: no "inf", "nan" or hex forms.
  for (char c : t) {
    bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!ok) return std::nullopt;
  }
  T value{};
  auto [ptr, ec] =
      std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  // The character check lets "1-2" through, but parsing stops at the minus and the end pointer
  // exposes the rest.
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimView(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  // The view points into the caller's text and must not outlive it. Text of white space alone
  // gives an empty view.
  return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) {
  return std::string(TrimView(text));
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, bool dropEmpty) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    // An empty separator would be found at the same place forever, so the whole text becomes one
    // piece instead.
    if (!(dropEmpty && text.empty())) pieces.emplace_back(text);
    return pieces;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    std::string_view piece =
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    // "a,,b" gives "a", "" and "b", or just "a" and "b" with dropEmpty. A separator at the very
    // end adds a last empty piece.
    if (!(dropEmpty && piece.empty())) pieces.emplace_back(piece);
    if (at == std::string_view::npos) break;
    start = at + separator.size();
  }
  return pieces;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  return ParseWhole<int32_t>(text);
}
std::optional<uint32_t> ParseUInt32(std::string_view text) {
  return ParseWhole<uint32_t>(text);
}
std::optional<int64_t> ParseInt64(std::string_view text) {
  return ParseWhole<int64_t>(text);
}
std::optional<uint64_t> ParseUInt64(std::string_view text) {
  return ParseWhole<uint64_t>(text);
}
std::optional<float> ParseFloat(std::string_view text) {
  return ParseReal<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
  return ParseReal<double>(text);
}

std::optional<bool> ParseBool(std::string_view text) {
  std::string_view t = TrimView(text);
  // Only the input is lowered, and only its ASCII letters, so the word passed in must be lower
  // case already.
  auto equalsIgnoreCase = [&](std::string_view word) {
    if (t.size() != word.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      char c = t[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (equalsIgnoreCase("true")) return true;
  if (equalsIgnoreCase("false")) return false;
  return std::nullopt;
}

}  // namespace sumfire::data
