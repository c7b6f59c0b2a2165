/*
 * Reads and stores the nodes of a record tree. Leaf keys and values sit in two parallel arrays,
 * child keys and child nodes in two more, and a position found through KeyIndex is valid for both
 * arrays of its pair. Each setter therefore looks the key up first and appends to both arrays only
 * when it is new, then calls Added. Values stay raw text until a typed read parses them, so a
 * malformed number surfaces at the read and not when it is stored.
 */
#include "data/database/properties.hpp"

#include "data/database/text_utils.hpp"

namespace sumfire::data {
namespace {

// Spaces around the whole text and around each item are dropped, so "a, b ,c" gives "a", "b" and
// "c".
std::vector<std::string> ListItems(const std::string& text) {
  std::vector<std::string> items = Split(TrimView(text), ",");
  for (auto& item : items) item = Trim(item);
  return items;
}

// Shared body of the numeric and bool reads. The output is zeroed before any check, so a failed
// read never leaves the caller's old value in place. Empty text fails before the parser is called.
template <typename T, typename Parser>
bool TryTyped(const Property& p, T& value, Parser parse) {
  value = T{};
  if (!p.HasValue()) return false;
  auto parsed = parse(*p.Value);
  if (!parsed) return false;
  value = *parsed;
  return true;
}

}  // namespace

// A property that exists with empty text also yields the default, because HasValue treats empty as
// missing.
std::string Property::GetString(const std::string& defaultValue) const {
  return HasValue() ? *Value : defaultValue;
}
bool Property::TryGetString(std::string& value) const {
  value = HasValue() ? *Value : std::string();
  return HasValue();
}

bool Property::TryGetInt(int32_t& value) const {
  return TryTyped(*this, value, ParseInt32);
}
bool Property::TryGetUInt(uint32_t& value) const {
  return TryTyped(*this, value, ParseUInt32);
}
bool Property::TryGetLong(int64_t& value) const {
  return TryTyped(*this, value, ParseInt64);
}
bool Property::TryGetULong(uint64_t& value) const {
  return TryTyped(*this, value, ParseUInt64);
}
bool Property::TryGetFloat(float& value) const {
  return TryTyped(*this, value, ParseFloat);
}
bool Property::TryGetBool(bool& value) const {
  return TryTyped(*this, value, ParseBool);
}

// v needs no initial value, since TryTyped assigns it before its first return. The same holds for
// the other numeric and bool getters below.
int32_t Property::GetInt(int32_t defaultValue) const {
  int32_t v;
  return TryGetInt(v) ? v : defaultValue;
}
uint32_t Property::GetUInt(uint32_t defaultValue) const {
  uint32_t v;
  return TryGetUInt(v) ? v : defaultValue;
}
int64_t Property::GetLong(int64_t defaultValue) const {
  int64_t v;
  return TryGetLong(v) ? v : defaultValue;
}
uint64_t Property::GetULong(uint64_t defaultValue) const {
  uint64_t v;
  return TryGetULong(v) ? v : defaultValue;
}
float Property::GetFloat(float defaultValue) const {
  float v;
  return TryGetFloat(v) ? v : defaultValue;
}
bool Property::GetBool(bool defaultValue) const {
  bool v;
  return TryGetBool(v) ? v : defaultValue;
}

// Success depends on the text being non-empty, not on how many items come out of it.
bool Property::TryGetList(std::vector<std::string>& value) const {
  value.clear();
  if (!HasValue()) return false;
  value = ListItems(*Value);
  return true;
}
std::vector<std::string> Property::GetList(const std::vector<std::string>& defaultValue) const {
  std::vector<std::string> v;
  return TryGetList(v) ? v : defaultValue;
}

// Exactly two items are required: "a, b" gives {"a", "b"}, while "a" alone fails and leaves two
// empty strings.
bool Property::TryGetPair(std::pair<std::string, std::string>& value) const {
  value = {};
  std::vector<std::string> items;
  if (!TryGetList(items) || items.size() != 2) return false;
  value = {items[0], items[1]};
  return true;
}
std::pair<std::string, std::string> Property::GetPair(
    const std::pair<std::string, std::string>& defaultValue) const {
  std::pair<std::string, std::string> v;
  return TryGetPair(v) ? v : defaultValue;
}

// Items are joined without escaping, so one that contains a comma comes back from TryGetList as
// several, and spaces at an item's ends are trimmed away.
std::string Property::ArrayToPropertyString(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += items[i];
  }
  return out;
}

// Once the map exists it alone answers, so it must hold every key of the array; Added keeps it
// that way.
std::optional<std::size_t> Properties::KeyIndex::Find(const std::vector<std::string>& keys,
                                                      std::string_view key) const {
  if (_map) {
    auto it = _map->find(key);
    if (it == _map->end()) return std::nullopt;
    return it->second;
  }
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return i;
  return std::nullopt;
}

// Call after the push_back, and only for a key that Find did not report. The 17th key exceeds the
// threshold of 16 and builds the map from all 17 keys; from the 18th on, only the last key is
// entered.
void Properties::KeyIndex::Added(const std::vector<std::string>& keys) {
  if (_map) {
    _map->emplace(keys.back(), keys.size() - 1);
  } else if (keys.size() > INDEX_THRESHOLD) {
    _map = std::make_unique<std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>>();
    _map->reserve(keys.size() * 2);
    for (std::size_t i = 0; i < keys.size(); ++i) _map->emplace(keys[i], i);
  }
}

// The map stores positions, not pointers, so a copy fits any key array with the same contents in
// the same order.
Properties::KeyIndex::KeyIndex(const KeyIndex& other)
    : _map(other._map ? std::make_unique<
                            std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>>(
                            *other._map)
                      : nullptr) {}

std::shared_ptr<Properties> Properties::Create() {
  return std::make_shared<Properties>(Token{});
}

// An existing key keeps its place in the order and only its value changes. A property without a
// value is stored too, and clears an earlier value.
void Properties::SetProperty(const Property& property) {
  if (auto at = _propertyIndex.Find(_propertyKeys, property.Key)) {
    _propertyValues[*at] = property.Value;
    return;
  }
  _propertyKeys.push_back(property.Key);
  _propertyValues.push_back(property.Value);
  _propertyIndex.Added(_propertyKeys);
}

void Properties::SetProperty(std::string key, std::string value) {
  if (auto at = _propertyIndex.Find(_propertyKeys, key)) {
    _propertyValues[*at] = std::move(value);
    return;
  }
  _propertyKeys.push_back(std::move(key));
  _propertyValues.emplace_back(std::move(value));
  _propertyIndex.Added(_propertyKeys);
}

void Properties::SetProperties(std::string key, std::shared_ptr<Properties> properties) {
  // Replacing null with an empty node keeps _children free of null entries, which Clone
  // dereferences and TryGetProps would take for a missing child.
  if (!properties) properties = Create();
  if (auto at = _holdingIndex.Find(_holdingKeys, key)) {
    _children[*at] = std::move(properties);
    return;
  }
  _holdingKeys.push_back(std::move(key));
  _children.push_back(std::move(properties));
  _holdingIndex.Added(_holdingKeys);
}

// Because the empty key means this node, a child stored under an empty key can be reached only
// through FindChild.
bool Properties::TryGetProps(std::string_view key, std::shared_ptr<Properties>& properties) {
  if (key.empty()) {
    properties = shared_from_this();
    return true;
  }
  properties = FindChild(key);
  return properties != nullptr;
}

// Writes to the node returned for a missing key don't reach this tree unless the caller attaches
// it with SetProperties.
std::shared_ptr<Properties> Properties::GetProps(std::string_view key, bool defaultIsSelf) {
  std::shared_ptr<Properties> found;
  if (TryGetProps(key, found)) return found;
  return defaultIsSelf ? shared_from_this() : Create();
}

bool Properties::HasProps(std::string_view key) const {
  return _holdingIndex.Find(_holdingKeys, key).has_value();
}

std::shared_ptr<Properties> Properties::FindChild(std::string_view key) const {
  auto at = _holdingIndex.Find(_holdingKeys, key);
  return at ? _children[*at] : nullptr;
}

// True means the key is present, even if its value is absent or empty; HasValue tells those apart.
// On a miss the output is overwritten, so no earlier value survives.
bool Properties::TryGetProp(std::string_view key, Property& property) const {
  auto at = _propertyIndex.Find(_propertyKeys, key);
  if (!at) {
    property = Property(std::string(key));
    return false;
  }
  property.Key = _propertyKeys[*at];
  property.Value = _propertyValues[*at];
  return true;
}

Property Properties::GetProp(std::string_view key) const {
  Property p;
  TryGetProp(key, p);
  return p;
}

// Recursion follows every child, so a node must never be placed below itself. A child held under
// two keys becomes two separate nodes in the copy.
std::shared_ptr<Properties> Properties::Clone() const {
  auto copy = Create();
  copy->_propertyKeys = _propertyKeys;
  copy->_propertyValues = _propertyValues;
  copy->_propertyIndex = KeyIndex(_propertyIndex);
  copy->_holdingKeys = _holdingKeys;
  copy->_children.reserve(_children.size());
  for (const auto& child : _children) copy->_children.push_back(child->Clone());
  copy->_holdingIndex = KeyIndex(_holdingIndex);
  return copy;
}

}  // namespace sumfire::data
