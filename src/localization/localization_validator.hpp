#pragma once
// Checks every language of every localization settings record against the settings' default
// language: untranslated keys, duplicates, keys too many, keys missing, keys that read as
// numbers (never looked up) and translations that cannot be formatted with the parameters
// their key is shown with. Every finding is an error (HasErrors).

#include <string>
#include <utility>
#include <vector>

#include "localization/localization_system.hpp"

namespace sumfire::localization {

class LocalizationValidator {
 public:
  struct LanguageValidation {
    std::string LanguageID;
    bool IsDefault = false;
    std::vector<std::string> KeysNotLocalized;
    std::vector<std::string> MissingKeys;
    std::vector<std::string> KeysTooMany;
    std::vector<std::string> DuplicateKeys;
    std::vector<std::string> NumberKeys;
    std::vector<std::string> UnformattableKeys;
    bool HasComplication() const {
      return !KeysNotLocalized.empty() || !MissingKeys.empty() || !KeysTooMany.empty() ||
             !DuplicateKeys.empty() || !NumberKeys.empty() || !UnformattableKeys.empty();
    }
  };
  struct SettingsValidation {
    std::string SettingsID;
    std::string ErrorMessage;
    std::vector<LanguageValidation> LanguageValidations;
    // Language files that were skipped because they could not be read.
    std::vector<std::string> SkippedLanguages;
    // True when the default language itself is not among the loaded languages.
    bool DefaultLanguageMissing = false;
  };
  struct ValidationResponse {
    std::vector<SettingsValidation> SettingsValidations;
    bool HasErrors() const;
  };

  // Keys the code shows with a known number of parameters (0: shown as written). Other keys
  // count as shown with parameters when the default language's translation is a template with
  // placeholders, as many as it uses.
  using ParameterCounts = std::vector<std::pair<std::string, std::size_t>>;

  // Uses the content the run's tables load from (SessionSettings::Content()).
  static ValidationResponse ValidateLocalization(const ParameterCounts& parameterCounts = {});
  static LanguageValidation ValidateLanguage(const LocalizationSystem& localizationSystem,
                                             const Language& language,
                                             const ParameterCounts& parameterCounts = {});

  // A readable report of the findings, one line per finding.
  static std::string Describe(const ValidationResponse& response);
};

}  // namespace sumfire::localization
