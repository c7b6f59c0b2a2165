/*
 * Builds tags with a key and a value and finds them again by scanning the list from the front. The
 * value, index and presence lookups all end in GetKVTagValueIndex, so they agree on which tag
 * counts as a match.
 */
#include "framework/world/tag_utils.hpp"

#include <algorithm>

namespace sumfire {

bool TagUtils::HasTag(const std::vector<std::string>& tags, std::string_view tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Neither part is checked for the separator: a value "b~c" under key "a" gives "a~b~c", which the
// lookups below skip.
std::string TagUtils::MakeKVTag(std::string_view key, std::string_view value) {
  std::string tag(key);
  tag += KV_SEPARATOR;
  tag += value;
  return tag;
}

std::optional<std::string> TagUtils::GetKVTagValueIndex(const std::vector<std::string>& tags,
                                                        std::string_view key, int& index) {
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::string& tag = tags[i];
    const std::size_t first = tag.find(KV_SEPARATOR);
    if (first == std::string::npos) continue;
    if (tag.find(KV_SEPARATOR, first + 1) != std::string::npos) continue;  // more than two parts
    // For key "team", the list "team", "team~a~b", "team~red" gives index 2 and "red"; "team~"
    // would match with an empty value.
    if (std::string_view(tag).substr(0, first) != key) continue;
    index = static_cast<int>(i);
    return tag.substr(first + 1);
  }
  index = -1;
  return std::nullopt;
}

std::optional<std::string> TagUtils::GetKVTagValue(const std::vector<std::string>& tags,
                                                   std::string_view key) {
  int index = -1;
  return GetKVTagValueIndex(tags, key, index);
}

int TagUtils::GetKVTagIndex(const std::vector<std::string>& tags, std::string_view key) {
  int index = -1;
  GetKVTagValueIndex(tags, key, index);
  return index;
}

bool TagUtils::HasKVTag(const std::vector<std::string>& tags, std::string_view key) {
  return GetKVTagValue(tags, key).has_value();
}

}  // namespace sumfire
