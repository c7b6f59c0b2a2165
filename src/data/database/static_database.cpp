#include "data/database/static_database.hpp"

#include <algorithm>
#include <unordered_map>

#include "data/database/text_utils.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace sumfire::data {
namespace {

// Lines cut at "\r\n", "\r" or "\n", with empty lines removed.
std::vector<std::string_view> NonEmptyLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      if (i > start) lines.push_back(text.substr(start, i - start));
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

}  // namespace

StaticDatabaseParser::ParseResult StaticDatabaseParser::Parse(std::string_view databaseText) {
  ParseResult result;
  std::unordered_map<std::string, std::size_t> index;
  const auto lines = NonEmptyLines(databaseText);
  for (std::size_t lineNumber = 0; lineNumber < lines.size(); ++lineNumber) {
    std::string_view line = lines[lineNumber];
    if (TrimView(line).empty() || line.starts_with("//")) continue;

    std::vector<std::string> keyPieces = Split(line, "->", true);
    if (keyPieces.size() != 2) {
      engine::Log::Warning(engine::Format(
          "Skipped line {0} for key to data is not in format x->a.b.c = v", lineNumber));
      continue;
    }
    std::vector<std::string> valuePieces = Split(TrimView(keyPieces[1]), "=");
    if (valuePieces.size() != 2) {
      engine::Log::Warning(engine::Format(
          "Skipped line {0} for path to value is not in format x->a.b.c = v", lineNumber));
      continue;
    }

    std::string path = Trim(valuePieces[0]);
    if (static_cast<std::size_t>(std::count(path.begin(), path.end(), '.')) >= MAX_PATH_DEPTH) {
      // Trees this deep are no content; refusing them keeps cloning and teardown bounded.
      engine::Log::Warning(
          engine::Format("Skipped line {0} for its path is nested deeper than {1} levels",
                         lineNumber, MAX_PATH_DEPTH));
      continue;
    }
    std::string recordID = Trim(keyPieces[0]);
    auto found = index.find(recordID);
    std::shared_ptr<Properties> record;
    if (found == index.end()) {
      record = Properties::Create();
      index.emplace(recordID, result.records.size());
      result.records.emplace_back(recordID, record);
    } else {
      record = result.records[found->second].second;
    }

    std::string leafKey;
    auto node = GetTopPropertiesData(path, record, true, leafKey);
    node->SetProperty(leafKey, Trim(valuePieces[1]));
  }

  auto db = index.find(DATABASE_DATA_ID);
  if (db != index.end()) {
    result.databaseProperties = result.records[db->second].second;
    result.records.erase(result.records.begin() + static_cast<std::ptrdiff_t>(db->second));
  } else {
    result.databaseProperties = Properties::Create();
  }
  return result;
}

std::shared_ptr<Properties> StaticDatabaseParser::GetTopPropertiesData(
    const std::string& path, const std::shared_ptr<Properties>& baseProperties,
    std::string& propKey) {
  return GetTopPropertiesData(path, baseProperties, false, propKey);
}

std::shared_ptr<Properties> StaticDatabaseParser::GetTopPropertiesData(
    const std::string& path, const std::shared_ptr<Properties>& baseProperties,
    bool addIfNotAvailable, std::string& propKey) {
  std::vector<std::string> components = Split(path, ".");
  std::shared_ptr<Properties> node = baseProperties;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    std::shared_ptr<Properties> child = node->FindChild(components[i]);
    if (child) {
      node = child;
      continue;
    }
    if (!addIfNotAvailable) {
      throw StaticDatabaseError("Path " + path + " invalid. No properties found under key " +
                                components[i]);
    }
    child = Properties::Create();
    node->SetProperties(components[i], child);
    node = child;
  }
  propKey = components.back();
  return node;
}

}  // namespace sumfire::data
