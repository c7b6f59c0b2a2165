#pragma once
// One language: the parsed language file and its lookup map.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "localization/culture.hpp"

namespace sumfire::localization {

// The JSON record of a language file:
// {"CultureCode":"en","Localizations":[{"Key":"yes","Translation":"Yes","Tags":[]}]}
struct LanguageData {
  struct Localization {
    std::string Key;
    std::string Translation;
    std::vector<std::string> Tags;
  };
  std::string CultureCode;
  std::vector<Localization> Localizations;

  // Throws std::runtime_error with the reader's message for text that is not a language file
  // (invalid JSON, wrong field types). Missing fields read as empty.
  static LanguageData FromJson(std::string_view text);
  std::string ToJson() const;
};

// A culture code that names no culture.
class UnsupportedCultureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Language {
 public:
  // Throws UnsupportedCultureError when the culture code names no culture.
  Language(std::string languageID, LanguageData data);

  const std::string& LanguageID() const { return _languageID; }
  const CultureInfo& Culture() const { return _culture; }
  const LanguageData& GetLanguageData() const { return _data; }

  bool HasTranslation(const std::string& key) const { return _translations.count(key) != 0; }
  bool TryGetTranslation(const std::string& key, std::string& translation) const;

 private:
  std::string _languageID;
  CultureInfo _culture;
  LanguageData _data;
  std::unordered_map<std::string, std::string> _translations;
};

}  // namespace sumfire::localization
