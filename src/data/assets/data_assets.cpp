/*
 * Finds the JSON table that belongs to a class name and reads single fields out of table entries.
 * The search parses candidate files while the resource locator asks for names, then returns the
 * JSON kept for the name it picked. The field readers turn an absent or null field into a default
 * and throw when the type is wrong.
 */
#include "data/assets/data_assets.hpp"

#include <map>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "framework/core/resource_locator.hpp"
#include "framework/core/session_settings.hpp"

namespace DataAssets {

using sumfire::engine::Log;
using sumfire::engine::ResourceKind;
using sumfire::engine::Resources;

std::optional<nlohmann::json> LocateAssetsTable(const std::string& className) {
  // The resources "of the table class" are the table files whose "Class" names it; among
  // them the resource locator picks one (with an empty name: the shortest file name).
  const Resources& resources = sumfire::SessionSettings::Content();
  // Filled by the lister as a side effect, so the chosen file need not be read again. If two
  // listed files share a name, the later one replaces the earlier.
  std::map<std::string, nlohmann::json> tables;
  auto lister = [&](const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : resources.List(folder, ResourceKind::Text)) {
      auto text = sumfire::engine::ReadFileText(entry.file);
      if (!text) continue;
      nlohmann::json json;
      try {
        json = nlohmann::json::parse(*text);
      } catch (const nlohmann::json::exception& e) {
        Log::Error("Data assets file " + entry.path + " could not be read: " + e.what());
        continue;
      }
      // Valid JSON with another root, such as a list, is passed over without a log entry.
      if (!json.is_object()) continue;
      auto cls = json.find("Class");
      if (cls == json.end() || !cls->is_string() || cls->get<std::string>() != className) continue;
      names.push_back(entry.name);
      tables[entry.name] = std::move(json);
    }
    return names;
  };
  auto found = sumfire::ResourceLocator::LocateName("", "DataAssets", {}, lister);
  if (!found) return std::nullopt;
  // Relies on the locator choosing among the names it was given, each of which has its entry in
  // the map.
  return tables[found->name];
}

std::string ReadString(const nlohmann::json& object, const char* field) {
  auto it = object.find(field);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) throw DataAssetsError(std::string("Field ") + field + " is not a text");
  return it->get<std::string>();
}

SpriteReference ReadSprite(const nlohmann::json& object, const char* field) {
  return SpriteReference{ReadString(object, field)};
}

sumfire::engine::Color ReadColor(const nlohmann::json& object, const char* field) {
  auto it = object.find(field);
  if (it == object.end() || it->is_null()) return sumfire::engine::Color::White();
  if (!it->is_array() || (it->size() != 3 && it->size() != 4)) {
    throw DataAssetsError(std::string("Field ") + field + " is not a colour [r, g, b, a]");
  }
  // Starting from 1 supplies the alpha that a three-part colour leaves out: [0.2, 0.4, 0.6]
  // becomes 0.2, 0.4, 0.6, 1. Values are not clamped here.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) {
      throw DataAssetsError(std::string("Field ") + field + " is not a colour [r, g, b, a]");
    }
    channels[i] = (*it)[i].get<float>();
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace DataAssets
