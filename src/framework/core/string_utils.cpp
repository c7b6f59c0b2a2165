/*
 * Cuts bracketed text out of a string or keeps only what is inside. Both operations rest on
 * FindSpan, which pairs the first opening character with the last closing one and does not count
 * nesting levels.
 */
#include "framework/core/string_utils.hpp"

namespace sumfire {

namespace {
struct Span {
  std::size_t open;
  std::size_t close;
};
std::optional<Span> FindSpan(std::string_view target, char a, char b) {
  const std::size_t open = target.find(a);
  const std::size_t close = target.rfind(b);
  if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
  // Equal positions (a == b with one occurrence) or a closing character before the opening
  // one enclose nothing.
  if (close <= open) return std::nullopt;
  return Span{open, close};
}
}  // namespace

std::optional<std::string> StringUtils::GetContentInside(std::string_view target, char a, char b,
                                                         bool includeNestedContent) {
  const auto span = FindSpan(target, a, b);
  if (!span) return std::nullopt;
  // With round brackets, "f(a(b)c)d" has its span at 1 and 7 and gives "a(b)c", or "ac" without
  // nested content. "(x)(y)" gives "x)(y", as the outermost characters are paired.
  std::string content(target.substr(span->open + 1, span->close - span->open - 1));
  if (!includeNestedContent) content = RemoveContentInside(content, a, b);
  return content;
}

std::string StringUtils::RemoveContentInside(std::string_view target, char a, char b) {
  const auto span = FindSpan(target, a, b);
  if (!span) return std::string(target);
  std::string result(target.substr(0, span->open));
  result.append(target.substr(span->close + 1));
  return result;
}

}  // namespace sumfire
