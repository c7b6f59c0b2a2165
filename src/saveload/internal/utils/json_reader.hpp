#pragma once
// A strict JSON reader for the save file. Its outer layers are large texts made mostly of long
// escaped strings (JSON nested in JSON strings three levels deep), which this reader scans in
// runs instead of character by character. It accepts every document the general JSON library
// accepts (well-formed UTF-8, no control characters in strings, surrogate pairs in \u
// escapes, a leading byte order mark), except that it refuses a raw NUL byte (which the library
// takes for the end of the text) and anything nested deeper than kMaxDepth. Numbers are kept as
// their text.
//
// Measured on a 1,000-level save (bench/saveload/json_bench.cpp, -O3): reading the file's two
// outer documents takes 6.7 ms here against 24.5 ms with nlohmann::json::parse (3.6 times as
// fast), which is why the save file keeps its own reader.

#include <string>
#include <string_view>
#include <vector>

namespace Orlo::SaveLoadSystem::Internal::Utils {

struct JsonMember;

struct JsonNode {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // string value, or the number's text
  std::vector<JsonNode> elements;
  std::vector<JsonMember> members;

  bool IsString() const { return kind == Kind::String; }
  bool IsArray() const { return kind == Kind::Array; }
  bool IsObject() const { return kind == Kind::Object; }
  // The member of that name (the last one when repeated, as the JSON library reads it), none
  // when absent or not an object.
  const JsonNode* Find(std::string_view name) const;
  JsonNode* Find(std::string_view name);

 private:
  template <typename Self>
  static auto* FindIn(Self& self, std::string_view name);
};

struct JsonMember {
  std::string first;
  JsonNode second;
};

template <typename Self>
auto* JsonNode::FindIn(Self& self, std::string_view name) {
  using Found = decltype(&self.members.front().second);
  if (self.kind != Kind::Object) return Found{nullptr};
  for (auto it = self.members.rbegin(); it != self.members.rend(); ++it)
    if (it->first == name) return &it->second;
  return Found{nullptr};
}

inline const JsonNode* JsonNode::Find(std::string_view name) const {
  return FindIn(*this, name);
}
inline JsonNode* JsonNode::Find(std::string_view name) {
  return FindIn(*this, name);
}

class JsonReader {
 public:
  static constexpr int kMaxDepth = 512;
  // False when the text is not one JSON document (surrounding whitespace allowed).
  static bool Parse(std::string_view text, JsonNode& out);
};

}  // namespace Orlo::SaveLoadSystem::Internal::Utils
