#pragma once
// Bracketed text: the content between an opening and a closing character.

#include <optional>
#include <string>
#include <string_view>

namespace sumfire {

class StringUtils {
 public:
  // The text between the first `a` and the last `b` of the target. None when either is
  // missing, when both are the same position, or when the last `b` comes before the first
  // `a`. Without nested content, one further bracketed span inside it (found the same way)
  // is removed.
  static std::optional<std::string> GetContentInside(std::string_view target, char a, char b,
                                                     bool includeNestedContent);
  // The target without the span from its first `a` to its last `b` (brackets included);
  // the target unchanged when there is no such span.
  static std::string RemoveContentInside(std::string_view target, char a, char b);
};

}  // namespace sumfire
