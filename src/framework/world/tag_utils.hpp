#pragma once
// Helpers for tag lists (arrays of strings), shared by entity tags and quest tags. A key-value
// tag is "key~value".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sumfire {

class TagUtils {
 public:
  static constexpr char KV_SEPARATOR = '~';

  // Exact, case-sensitive membership.
  static bool HasTag(const std::vector<std::string>& tags, std::string_view tag);
  static std::string MakeKVTag(std::string_view key, std::string_view value);
  // The first tag that splits at '~' into exactly two parts whose first part is the key:
  // gives its index and value. Otherwise index -1 and none.
  static std::optional<std::string> GetKVTagValueIndex(const std::vector<std::string>& tags,
                                                       std::string_view key, int& index);
  static std::optional<std::string> GetKVTagValue(const std::vector<std::string>& tags,
                                                  std::string_view key);
  static int GetKVTagIndex(const std::vector<std::string>& tags, std::string_view key);
  static bool HasKVTag(const std::vector<std::string>& tags, std::string_view key);
};

}  // namespace sumfire
