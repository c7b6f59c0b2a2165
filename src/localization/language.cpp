/*
 * Converts language files between JSON and LanguageData, and builds a searchable Language from the
 * parsed data. FromJson throws at the first field of a wrong type, so a file is read completely or
 * not at all. The Language constructor then resolves the culture and fills a map for lookups,
 * while the parsed list is kept unchanged beside it, duplicates included.
 */
#include "localization/language.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sumfire::localization {
namespace {

// A missing field and a null both read as empty text; any other type is an error and is not
// converted.
std::string StringField(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::runtime_error(std::string("Field ") + name + " is not a string");
  return it->get<std::string>();
}

}  // namespace

LanguageData LanguageData::FromJson(std::string_view text) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    // The library's exceptions do not derive from std::runtime_error, so they are rethrown as the
    // one type callers are promised.
    throw std::runtime_error(e.what());
  }
  if (!json.is_object()) throw std::runtime_error("A language file holds one JSON object");
  LanguageData data;
  data.CultureCode = StringField(json, "CultureCode");
  auto list = json.find("Localizations");
  // A null list counts as a missing one and leaves the localizations empty.
  if (list != json.end() && !list->is_null()) {
    if (!list->is_array()) throw std::runtime_error("Field Localizations is not an array");
    for (const auto& entry : *list) {
      if (!entry.is_object()) throw std::runtime_error("A localization entry is not an object");
      Localization localization;
      localization.Key = StringField(entry, "Key");
      localization.Translation = StringField(entry, "Translation");
      auto tags = entry.find("Tags");
      if (tags != entry.end() && !tags->is_null()) {
        if (!tags->is_array()) throw std::runtime_error("Field Tags is not an array");
        for (const auto& tag : *tags) {
          if (!tag.is_string()) throw std::runtime_error("A tag is not a string");
          localization.Tags.push_back(tag.get<std::string>());
        }
      }
      data.Localizations.push_back(std::move(localization));
    }
  }
  return data;
}

std::string LanguageData::ToJson() const {
  // The ordered variant writes fields in the order they are added; the plain json type would sort
  // them by name.
  nlohmann::ordered_json json;
  json["CultureCode"] = CultureCode;
  json["Localizations"] = nlohmann::ordered_json::array();
  for (const auto& l : Localizations) {
    nlohmann::ordered_json entry;
    entry["Key"] = l.Key;
    entry["Translation"] = l.Translation;
    entry["Tags"] = l.Tags;
    json["Localizations"].push_back(entry);
  }
  return json.dump(1);
}

Language::Language(std::string languageID, LanguageData data)
    : _languageID(std::move(languageID)), _data(std::move(data)) {
  // Resolved before the map is filled, so an unknown culture fails without building the lookup.
  auto culture = CultureInfo::Find(_data.CultureCode);
  if (!culture) {
    throw UnsupportedCultureError("Culture is not supported. Culture name '" + _data.CultureCode +
                                  "' is not a supported culture.");
  }
  _culture = *culture;
  // A later entry with the same key wins.
  for (const auto& entry : _data.Localizations) _translations[entry.Key] = entry.Translation;
}

bool Language::TryGetTranslation(const std::string& key, std::string& translation) const {
  auto it = _translations.find(key);
  if (it == _translations.end()) {
    // Cleared so that a caller reusing its string does not keep the text of an earlier key.
    translation.clear();
    return false;
  }
  translation = it->second;
  return true;
}

}  // namespace sumfire::localization
