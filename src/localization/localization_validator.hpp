#pragma once
// Checks every language of every localization settings record against the settings' default
// language: untranslated keys, duplicates, keys too many and keys missing.

#include <string>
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
    bool HasComplication() const {
      return !KeysNotLocalized.empty() || !MissingKeys.empty() || !KeysTooMany.empty() ||
             !DuplicateKeys.empty();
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

  // Uses the current resources (Resources::Current()).
  static ValidationResponse ValidateLocalization();
  static LanguageValidation ValidateLanguage(const LocalizationSystem& localizationSystem,
                                             const Language& language);

  // A readable report of the findings, one line per finding.
  static std::string Describe(const ValidationResponse& response);
};

}  // namespace sumfire::localization
