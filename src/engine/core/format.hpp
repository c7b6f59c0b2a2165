#pragma once
// Composite formatting of the game's message templates: "{0} already has view {1} connected
// to it!". "{N}" is replaced by the N-th argument, "{{" and "}}" stand for literal braces.
// A malformed template or an index beyond the arguments throws FormatError.

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sumfire::engine {

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shortest text that reads back as the same value: 7 -> "7", 3.5f -> "3.5".
std::string ToText(float value);
std::string ToText(double value);
inline std::string ToText(std::string_view value) {
  return std::string(value);
}
inline std::string ToText(const std::string& value) {
  return value;
}
inline std::string ToText(const char* value) {
  return value ? value : "";
}
inline std::string ToText(bool value) {
  return value ? "True" : "False";
}
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string ToText(T value) {
  return std::to_string(value);
}
inline std::string ToText(char value) {
  return std::string(1, value);
}

std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return FormatArgs(pattern, std::vector<std::string>{ToText(args)...});
}

// Number of distinct "{N}" placeholders is not needed by callers; this tells the highest
// index used plus one (0 when none), or throws FormatError for a malformed pattern.
std::size_t PlaceholderSpan(std::string_view pattern);

}  // namespace sumfire::engine
