#include "localization/localization_validator.hpp"

#include <memory>
#include <sstream>
#include <unordered_set>

namespace sumfire::localization {

bool LocalizationValidator::ValidationResponse::HasErrors() const {
  for (const auto& settings : SettingsValidations) {
    if (!settings.ErrorMessage.empty() || !settings.SkippedLanguages.empty() ||
        settings.DefaultLanguageMissing)
      return true;
    for (const auto& language : settings.LanguageValidations) {
      if (language.HasComplication()) return true;
    }
  }
  return false;
}

LocalizationValidator::ValidationResponse LocalizationValidator::ValidateLocalization() {
  ValidationResponse response;
  auto database = LocalizationSystem::ParseSettingsDatabase();
  std::unique_ptr<LocalizationSystem> system;
  for (const auto& settings : database->GetAllData()) {
    SettingsValidation validation;
    validation.SettingsID = settings.DataID();
    std::string error;
    if (!system) {
      system = std::make_unique<LocalizationSystem>(settings.DataID(), error);
    } else {
      system->SetSettings(settings.DataID(), error);
    }
    if (!error.empty()) {
      validation.ErrorMessage = error;
      response.SettingsValidations.push_back(std::move(validation));
      continue;
    }
    validation.SkippedLanguages = system->GetSkippedLanguageMessages();
    validation.DefaultLanguageMissing = !system->GetLanguage(system->DefaultLanguageID());
    bool complicated = false;
    for (const auto& language : system->GetAllLanguages()) {
      auto result = ValidateLanguage(*system, *language);
      complicated = complicated || result.HasComplication();
      validation.LanguageValidations.push_back(std::move(result));
    }
    if (complicated) validation.ErrorMessage = "Languages have complications";
    response.SettingsValidations.push_back(std::move(validation));
  }
  return response;
}

LocalizationValidator::LanguageValidation LocalizationValidator::ValidateLanguage(
    const LocalizationSystem& localizationSystem, const Language& language) {
  LanguageValidation result;
  result.LanguageID = language.LanguageID();
  result.IsDefault = language.LanguageID() == localizationSystem.DefaultLanguageID();
  auto defaultLanguage = localizationSystem.GetLanguage(localizationSystem.DefaultLanguageID());

  std::unordered_set<std::string> seen;
  for (const auto& entry : language.GetLanguageData().Localizations) {
    if (entry.Translation.empty()) result.KeysNotLocalized.push_back(entry.Key);
    if (!seen.insert(entry.Key).second) result.DuplicateKeys.push_back(entry.Key);
    if (!result.IsDefault && defaultLanguage && !defaultLanguage->HasTranslation(entry.Key)) {
      result.KeysTooMany.push_back(entry.Key);
    }
  }
  if (!result.IsDefault && defaultLanguage) {
    std::unordered_set<std::string> reported;
    for (const auto& entry : defaultLanguage->GetLanguageData().Localizations) {
      if (!language.HasTranslation(entry.Key) && reported.insert(entry.Key).second) {
        result.MissingKeys.push_back(entry.Key);
      }
    }
  }
  return result;
}

std::string LocalizationValidator::Describe(const ValidationResponse& response) {
  std::ostringstream out;
  auto list = [&](const std::string& languageID, const char* what,
                  const std::vector<std::string>& keys) {
    for (const auto& key : keys) out << "  " << languageID << ": " << what << ": " << key << "\n";
  };
  for (const auto& settings : response.SettingsValidations) {
    out << "Settings " << settings.SettingsID << ": "
        << (settings.ErrorMessage.empty() ? "ok" : settings.ErrorMessage) << "\n";
    for (const auto& skipped : settings.SkippedLanguages) out << "  " << skipped << "\n";
    if (settings.DefaultLanguageMissing) out << "  default language is not loaded\n";
    for (const auto& language : settings.LanguageValidations) {
      out << "  Language " << language.LanguageID << (language.IsDefault ? " (default)" : "")
          << ": " << (language.HasComplication() ? "has complications" : "ok") << "\n";
      list(language.LanguageID, "key not localized", language.KeysNotLocalized);
      list(language.LanguageID, "duplicate key", language.DuplicateKeys);
      list(language.LanguageID, "key not in the default language", language.KeysTooMany);
      list(language.LanguageID, "missing key", language.MissingKeys);
    }
  }
  return out.str();
}

}  // namespace sumfire::localization
