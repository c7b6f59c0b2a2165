#pragma once
// The property tree of a static database record: every node holds leaf values (`Property`)
// and child nodes (`Properties`), each map in insertion order. One key may name a leaf and a
// child node of the same node at once (a quest's "type" leaf and its "type" parameter node).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sumfire::data {

// One leaf value: its key and its raw text, none when the property does not exist.
// Typed reads return the default when the value is missing, empty or unparseable; the
// TryGet forms report success and give the type's zero value otherwise.
struct Property {
  std::string Key;
  std::optional<std::string> Value;

  Property() = default;
  explicit Property(std::string key) : Key(std::move(key)) {}
  Property(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}

  // True when the property exists and its text is not empty.
  bool HasValue() const { return Value.has_value() && !Value->empty(); }

  std::string GetString(const std::string& defaultValue) const;
  int32_t GetInt(int32_t defaultValue) const;
  uint32_t GetUInt(uint32_t defaultValue) const;
  int64_t GetLong(int64_t defaultValue) const;
  uint64_t GetULong(uint64_t defaultValue) const;
  float GetFloat(float defaultValue) const;
  bool GetBool(bool defaultValue) const;
  std::vector<std::string> GetList(const std::vector<std::string>& defaultValue) const;
  std::pair<std::string, std::string> GetPair(
      const std::pair<std::string, std::string>& defaultValue) const;

  bool TryGetString(std::string& value) const;
  bool TryGetInt(int32_t& value) const;
  bool TryGetUInt(uint32_t& value) const;
  bool TryGetLong(int64_t& value) const;
  bool TryGetULong(uint64_t& value) const;
  bool TryGetFloat(float& value) const;
  bool TryGetBool(bool& value) const;
  bool TryGetList(std::vector<std::string>& value) const;
  bool TryGetPair(std::pair<std::string, std::string>& value) const;

  // The inverse of the list form: items joined with "," and no spaces.
  static std::string ArrayToPropertyString(const std::vector<std::string>& items);
};

// A node of the tree. Always held by shared_ptr (created through Create), so that lookups can
// hand out the node itself and child nodes stay valid while anyone holds them.
//
// Keys and values sit in insertion-ordered arrays. Most nodes hold a handful of keys, where a
// scan beats hashing and costs no allocation; a node that grows past INDEX_THRESHOLD keys of
// one kind gets a hash index for them, so wide nodes stay linear to build.
class Properties : public std::enable_shared_from_this<Properties> {
  struct Token {};

 public:
  static constexpr std::size_t INDEX_THRESHOLD = 16;

  explicit Properties(Token) {}
  static std::shared_ptr<Properties> Create();

  void SetProperty(const Property& property);
  void SetProperty(std::string key, std::string value);
  void SetProperties(std::string key, std::shared_ptr<Properties> properties);

  // The child node; an empty key gives the node itself (and true).
  bool TryGetProps(std::string_view key, std::shared_ptr<Properties>& properties);
  // The child node; when missing the node itself (defaultIsSelf) or a new detached node.
  std::shared_ptr<Properties> GetProps(std::string_view key, bool defaultIsSelf = false);
  bool HasProps(std::string_view key) const;
  // The child node stored under exactly that key (also the empty key), or null.
  std::shared_ptr<Properties> FindChild(std::string_view key) const;

  bool TryGetProp(std::string_view key, Property& property) const;
  // The leaf value, or a Property with that key and no value.
  Property GetProp(std::string_view key) const;

  const std::vector<std::string>& GetAllPropertyKeys() const { return _propertyKeys; }
  const std::vector<std::string>& GetAllHoldingPropertyKeys() const { return _holdingKeys; }
  bool IsEmpty() const { return _propertyKeys.empty() && _holdingKeys.empty(); }

  // A deep copy: leaf values copied, child nodes cloned recursively.
  std::shared_ptr<Properties> Clone() const;

 private:
  // Position of a key in one of the key arrays, with the array's index when it has one.
  class KeyIndex {
   public:
    std::optional<std::size_t> Find(const std::vector<std::string>& keys,
                                    std::string_view key) const;
    // Records keys.back() as just appended.
    void Added(const std::vector<std::string>& keys);
    KeyIndex() = default;
    KeyIndex(const KeyIndex& other);
    KeyIndex& operator=(const KeyIndex& other) { return *this = KeyIndex(other); }
    KeyIndex(KeyIndex&&) noexcept = default;
    KeyIndex& operator=(KeyIndex&&) noexcept = default;

   private:
    struct Hash {
      using is_transparent = void;
      std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
      }
    };
    std::unique_ptr<std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>> _map;
  };

  std::vector<std::string> _propertyKeys;
  std::vector<std::optional<std::string>> _propertyValues;
  KeyIndex _propertyIndex;
  std::vector<std::string> _holdingKeys;
  std::vector<std::shared_ptr<Properties>> _children;
  KeyIndex _holdingIndex;
};

}  // namespace sumfire::data
