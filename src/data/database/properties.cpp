#include "data/database/properties.hpp"

#include "data/database/text_utils.hpp"

namespace sumfire::data {
namespace {

std::vector<std::string> ListItems(const std::string& text) {
  std::vector<std::string> items = Split(TrimView(text), ",");
  for (auto& item : items) item = Trim(item);
  return items;
}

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

std::string Property::ArrayToPropertyString(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += items[i];
  }
  return out;
}

std::shared_ptr<Properties> Properties::Create() {
  return std::make_shared<Properties>(Token{});
}

void Properties::SetProperty(const Property& property) {
  auto it = _propertiesMap.find(property.Key);
  if (it == _propertiesMap.end()) {
    _propertyKeys.push_back(property.Key);
    _propertiesMap.emplace(property.Key, property);
  } else {
    it->second = property;
  }
}

void Properties::SetProperty(const std::string& key, const std::string& value) {
  SetProperty(Property(key, value));
}

void Properties::SetProperties(const std::string& key, std::shared_ptr<Properties> properties) {
  if (!properties) properties = Create();
  auto it = _holdingProperties.find(key);
  if (it == _holdingProperties.end()) {
    _holdingKeys.push_back(key);
    _holdingProperties.emplace(key, std::move(properties));
  } else {
    it->second = std::move(properties);
  }
}

bool Properties::TryGetProps(const std::string& key, std::shared_ptr<Properties>& properties) {
  if (key.empty()) {
    properties = shared_from_this();
    return true;
  }
  auto it = _holdingProperties.find(key);
  if (it == _holdingProperties.end()) {
    properties = nullptr;
    return false;
  }
  properties = it->second;
  return true;
}

std::shared_ptr<Properties> Properties::GetProps(const std::string& key, bool defaultIsSelf) {
  std::shared_ptr<Properties> found;
  if (TryGetProps(key, found)) return found;
  return defaultIsSelf ? shared_from_this() : Create();
}

bool Properties::HasProps(const std::string& key) const {
  return _holdingProperties.count(key) != 0;
}

std::shared_ptr<Properties> Properties::FindChild(const std::string& key) const {
  auto it = _holdingProperties.find(key);
  return it == _holdingProperties.end() ? nullptr : it->second;
}

bool Properties::TryGetProp(const std::string& key, Property& property) const {
  auto it = _propertiesMap.find(key);
  if (it == _propertiesMap.end()) {
    property = Property(key);
    return false;
  }
  property = it->second;
  return true;
}

Property Properties::GetProp(const std::string& key) const {
  Property p;
  TryGetProp(key, p);
  return p;
}

std::shared_ptr<Properties> Properties::Clone() const {
  auto copy = Create();
  copy->_propertyKeys = _propertyKeys;
  copy->_propertiesMap = _propertiesMap;
  copy->_holdingKeys = _holdingKeys;
  for (const auto& [key, child] : _holdingProperties) {
    copy->_holdingProperties.emplace(key, child->Clone());
  }
  return copy;
}

}  // namespace sumfire::data
