#pragma once
// The property tree of a static database record: every node holds leaf values (`Property`)
// and child nodes (`Properties`), each map in insertion order. One key may name a leaf and a
// child node of the same node at once (a quest's "type" leaf and its "type" parameter node).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
class Properties : public std::enable_shared_from_this<Properties> {
  struct Token {};

 public:
  explicit Properties(Token) {}
  static std::shared_ptr<Properties> Create();

  void SetProperty(const Property& property);
  void SetProperty(const std::string& key, const std::string& value);
  void SetProperties(const std::string& key, std::shared_ptr<Properties> properties);

  // The child node; an empty key gives the node itself (and true).
  bool TryGetProps(const std::string& key, std::shared_ptr<Properties>& properties);
  // The child node; when missing the node itself (defaultIsSelf) or a new detached node.
  std::shared_ptr<Properties> GetProps(const std::string& key, bool defaultIsSelf = false);
  bool HasProps(const std::string& key) const;
  // The child node stored under exactly that key (also the empty key), or null.
  std::shared_ptr<Properties> FindChild(const std::string& key) const;

  bool TryGetProp(const std::string& key, Property& property) const;
  // The leaf value, or a Property with that key and no value.
  Property GetProp(const std::string& key) const;

  const std::vector<std::string>& GetAllPropertyKeys() const { return _propertyKeys; }
  const std::vector<std::string>& GetAllHoldingPropertyKeys() const { return _holdingKeys; }
  bool IsEmpty() const { return _propertyKeys.empty() && _holdingKeys.empty(); }

  // A deep copy: leaf map copied, child nodes cloned recursively.
  std::shared_ptr<Properties> Clone() const;

 private:
  std::vector<std::string> _propertyKeys;
  std::unordered_map<std::string, Property> _propertiesMap;
  std::vector<std::string> _holdingKeys;
  std::unordered_map<std::string, std::shared_ptr<Properties>> _holdingProperties;
};

}  // namespace sumfire::data
