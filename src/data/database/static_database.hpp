#pragma once
// The static database: a text of "record-id -> path = value" lines parsed into record trees
// (StaticDatabaseParser) and a typed table over them (StaticDatabase<T>).

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/database/properties.hpp"

namespace sumfire::data {

// Misuse of a table or an unresolvable path.
class StaticDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Implemented by every record type. A record is default-constructed in its empty state and
// then filled from its identifier and its own root node.
class IStaticDatabaseData {
 public:
  virtual ~IStaticDatabaseData() = default;
  virtual const std::string& DataID() const = 0;
  virtual void SetProperties(const std::string& dataID, std::shared_ptr<Properties> properties) = 0;
};

// Record identifiers with their root nodes, in the order each identifier first occurs.
using RecordList = std::vector<std::pair<std::string, std::shared_ptr<Properties>>>;

template <typename T>
class StaticDatabase {
  static_assert(std::is_base_of_v<IStaticDatabaseData, T>, "records implement IStaticDatabaseData");

 public:
  static constexpr const char* PROPERTY_KEY_VERSION = "version";

  StaticDatabase() : StaticDatabase(RecordList{}, Properties::Create()) {}
  StaticDatabase(RecordList allData, std::shared_ptr<Properties> databaseProperties)
      : _properties(databaseProperties ? std::move(databaseProperties) : Properties::Create()),
        _allData(std::move(allData)) {
    _version = _properties->GetProp(PROPERTY_KEY_VERSION).GetULong(0);
    _prototypeData.reserve(_allData.size());
    for (std::size_t i = 0; i < _allData.size(); ++i) {
      _index.emplace(_allData[i].first, i);
      _prototypeData.push_back(CreateData(_allData[i].first));
    }
  }

  const std::shared_ptr<Properties>& GetProperties() const { return _properties; }
  uint64_t Version() const { return _version; }
  std::size_t Count() const { return _allData.size(); }
  bool HasData(const std::string& dataID) const { return _index.count(dataID) != 0; }
  // Identifiers in table order.
  std::vector<std::string> GetAllDataIDs() const {
    std::vector<std::string> ids;
    ids.reserve(_allData.size());
    for (const auto& [id, node] : _allData) ids.push_back(id);
    return ids;
  }
  const RecordList& GetAllRecordNodes() const { return _allData; }

  // A new record with its own copy of the record's tree. The identifier must exist.
  T CreateData(const std::string& dataID) const {
    auto it = _index.find(dataID);
    if (it == _index.end()) {
      throw StaticDatabaseError("No data with id " + dataID + " found in database");
    }
    T data{};
    data.SetProperties(dataID, _allData[it->second].second->Clone());
    return data;
  }

  bool GetFirstData(const std::string& dataID, T& data) const {
    if (!HasData(dataID)) {
      data = T{};
      return false;
    }
    data = CreateData(dataID);
    return true;
  }
  T GetFirstData(const std::string& dataID) const {
    T data{};
    GetFirstData(dataID, data);
    return data;
  }

  bool GetFirstData(const std::function<bool(const T&)>& predicate, T& data) const {
    for (const T& prototype : _prototypeData) {
      if (!predicate || predicate(prototype)) {
        data = CreateData(prototype.DataID());
        return true;
      }
    }
    data = T{};
    return false;
  }
  T GetFirstData(const std::function<bool(const T&)>& predicate) const {
    T data{};
    GetFirstData(predicate, data);
    return data;
  }

  // Copies of the prototypes that satisfy the predicate, in table order. The copies share the
  // prototypes' trees: change live values only on records from GetFirstData / CreateData.
  std::vector<T> GetData(const std::function<bool(const T&)>& predicate = nullptr) const {
    std::vector<T> result;
    for (const T& prototype : _prototypeData) {
      if (!predicate || predicate(prototype)) result.push_back(prototype);
    }
    return result;
  }
  std::vector<T> GetAllData() const { return GetData(nullptr); }

 private:
  std::shared_ptr<Properties> _properties;
  uint64_t _version = 0;
  RecordList _allData;
  std::unordered_map<std::string, std::size_t> _index;
  std::vector<T> _prototypeData;
};

class StaticDatabaseParser {
 public:
  static constexpr const char* DATABASE_DATA_ID = "DATABASE";
  // Lines whose path has this many nodes or more are skipped with a warning.
  static constexpr std::size_t MAX_PATH_DEPTH = 64;

  struct ParseResult {
    RecordList records;
    std::shared_ptr<Properties> databaseProperties;
  };

  // Parses the text; malformed lines are skipped with a logged warning.
  static ParseResult Parse(std::string_view databaseText);

  template <typename T>
  static std::shared_ptr<StaticDatabase<T>> ParseDatabase(std::string_view databaseText) {
    ParseResult parsed = Parse(databaseText);
    return std::make_shared<StaticDatabase<T>>(std::move(parsed.records),
                                               std::move(parsed.databaseProperties));
  }

  // The node that holds the last component of a dotted path below baseProperties, with that
  // component as propKey. Missing nodes are created when addIfNotAvailable is true; otherwise
  // they raise StaticDatabaseError ("Path ... invalid. No properties found under key ...").
  static std::shared_ptr<Properties> GetTopPropertiesData(
      const std::string& path, const std::shared_ptr<Properties>& baseProperties,
      std::string& propKey);
  static std::shared_ptr<Properties> GetTopPropertiesData(
      const std::string& path, const std::shared_ptr<Properties>& baseProperties,
      bool addIfNotAvailable, std::string& propKey);
};

}  // namespace sumfire::data
