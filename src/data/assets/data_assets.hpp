#pragma once
// Asset tables: the pictures and colours that go with the static data. Each table class has
// one JSON content file under "DataAssets/" whose "Class" field names it:
//   {"Class": "ItemAssets", "Entries": [{"ItemID": "multi_bullets", "ItemSprite": "..."}]}
// Pictures are kept as resource paths and resolved by whoever draws them, so a table loads
// even before its pictures exist.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"

namespace DataAssets {

// A missing table, a table that cannot be read, or two entries with one identifier.
class DataAssetsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture named by its resource path ("Sprites/Items/multi_bullets"); empty for none.
struct SpriteReference {
  std::string Path;
  bool IsEmpty() const { return Path.empty(); }
  bool operator==(const SpriteReference&) const = default;
};

template <typename Data>
class IAssets {
 public:
  virtual ~IAssets() = default;
  virtual bool TryGetAsset(const std::string& assetID, Data& data) const = 0;
  virtual bool HasAsset(const std::string& assetID) const = 0;
  virtual bool RefreshCache(std::string& message) = 0;
};

// The JSON of the table file for that class name below "DataAssets/", or none. Files that are
// not valid JSON are logged and passed over.
std::optional<nlohmann::json> LocateAssetsTable(const std::string& className);

// Reading helpers for table files; they throw DataAssetsError naming the field.
std::string ReadString(const nlohmann::json& object, const char* field);
SpriteReference ReadSprite(const nlohmann::json& object, const char* field);
// A colour as [r, g, b] or [r, g, b, a] floats (alpha 1 when left out).
sumfire::engine::Color ReadColor(const nlohmann::json& object, const char* field);

template <typename SELF, typename Data>
class BaseDataAssets : public IAssets<Data> {
 public:
  static constexpr const char* ASSETS_RESOURCE_PATH = "DataAssets/";

  // The table, loaded on first use from its file under "DataAssets/". Throws
  // DataAssetsError when there is none or when its cache cannot be built.
  static std::shared_ptr<SELF> Instance() {
    auto& cached = Cached();
    if (cached) return cached;
    auto json = LocateAssetsTable(SELF::CLASS_NAME);
    if (!json) {
      throw DataAssetsError(std::string("No `") + SELF::CLASS_NAME +
                            "` Assets object found at Resource location: " + ASSETS_RESOURCE_PATH);
    }
    auto table = SELF::FromJson(*json);
    std::string message;
    if (!table->RefreshCache(message)) throw DataAssetsError(message);
    cached = table;
    return cached;
  }
  // Forgets the loaded table (content reloads, tests).
  static void ResetInstance() { Cached().reset(); }
  // Uses the given table (tests, tools). Its cache is built here; throws like Instance().
  static void SetInstance(std::shared_ptr<SELF> table) {
    std::string message;
    if (table && !table->RefreshCache(message)) throw DataAssetsError(message);
    Cached() = std::move(table);
  }

  bool RefreshCache(std::string& message) override {
    message.clear();
    return true;
  }

 private:
  static std::shared_ptr<SELF>& Cached() {
    static std::shared_ptr<SELF> cached;
    return cached;
  }
};

// A table of entries found by their AssetID().
template <typename SELF, typename Data>
class BaseListedDataAssets : public BaseDataAssets<SELF, Data> {
 public:
  BaseListedDataAssets() = default;
  explicit BaseListedDataAssets(std::vector<Data> entries) : _assetsData(std::move(entries)) {}

  // A copy of the entries, in authored order.
  std::vector<Data> AssetsData() const { return _assetsData; }

  bool TryGetAsset(const std::string& assetID, Data& data) const override {
    auto it = _assetsCached.find(assetID);
    if (it == _assetsCached.end()) {
      data = Data{};
      return false;
    }
    data = it->second;
    return true;
  }
  bool HasAsset(const std::string& assetID) const override {
    return _assetsCached.count(assetID) != 0;
  }

  bool RefreshCache(std::string& message) override {
    std::unordered_map<std::string, Data> map;
    for (const Data& entry : _assetsData) {
      if (map.count(entry.AssetID()) != 0) {
        message = "Already detected Asset with ID " + entry.AssetID() + "! Process canceled!";
        return false;
      }
      map.emplace(entry.AssetID(), entry);
    }
    _assetsCached = std::move(map);
    message.clear();
    return true;
  }

 protected:
  std::vector<Data> _assetsData;

  // Entries of a table file: the array "Entries", each read by SELF::ReadEntry.
  static std::vector<Data> ReadEntries(const nlohmann::json& json) {
    std::vector<Data> entries;
    auto list = json.find("Entries");
    if (list == json.end()) return entries;
    if (!list->is_array()) {
      throw DataAssetsError(std::string(SELF::CLASS_NAME) + ": \"Entries\" is not a list");
    }
    for (const auto& item : *list) {
      if (!item.is_object()) {
        throw DataAssetsError(std::string(SELF::CLASS_NAME) + ": an entry is not an object");
      }
      entries.push_back(SELF::ReadEntry(item));
    }
    return entries;
  }

 private:
  std::unordered_map<std::string, Data> _assetsCached;
};

}  // namespace DataAssets
