/*
 * Runs each settings record through one reused LocalizationSystem and compares its loaded
 * languages, entry by entry, with the record's default language. ValidateLocalization drives the
 * loop and ValidateLanguage gathers the findings for one language. For each entry, ParameterCount
 * decides whether the text is treated as a template, and Formats then tries it out. Describe only
 * reads the finished response and turns it into text.
 */
#include "localization/localization_validator.hpp"

#include <memory>
#include <optional>
#include <sstream>
#include <unordered_set>

#include "data/database/text_utils.hpp"
#include "engine/core/format.hpp"

namespace sumfire::localization {
namespace {

// How many parameters the key is shown with; none for a key shown as written (listed with
// 0, or a default text without placeholders or too broken to tell).
std::optional<std::size_t> ParameterCount(const LocalizationValidator::ParameterCounts& counts,
                                          const Language* defaultLanguage, const std::string& key) {
  // A listed count wins over the default language's text, and the first match decides. A listed 0
  // gives no count, so a text with literal braces is not tried as a template.
  for (const auto& [known, count] : counts)
    if (known == key) return count == 0 ? std::nullopt : std::optional<std::size_t>(count);
  std::string translation;
  if (!defaultLanguage || !defaultLanguage->TryGetTranslation(key, translation))
    return std::nullopt;
  try {
    const std::size_t span = engine::PlaceholderSpan(translation);
    return span == 0 ? std::nullopt : std::optional<std::size_t>(span);
  } catch (const engine::FormatError&) {
    return std::nullopt;
  }
}

// Only whether FormatError is thrown matters, so the parameter text "1" is arbitrary and the
// result is dropped. GetTranslation makes the same FormatArgs call, so a failure here is a text
// that a display would show unformatted.
bool Formats(const std::string& translation, std::size_t parameters) {
  try {
    engine::FormatArgs(translation, std::vector<std::string>(parameters, "1"));
    return true;
  } catch (const engine::FormatError&) {
    return false;
  }
}

}  // namespace

// Skipped files and a missing default language do not set ErrorMessage in ValidateLocalization, so
// they need their own tests here.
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

LocalizationValidator::ValidationResponse LocalizationValidator::ValidateLocalization(
    const ParameterCounts& parameterCounts) {
  ValidationResponse response;
  auto database = LocalizationSystem::ParseSettingsDatabase();
  // Created inside the loop because the constructor needs a settings ID. Later records reuse the
  // object through SetSettings.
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
    // Must come before the queries below, which would not describe a record that failed to load.
    // The response still lists the record, with its error and no languages.
    if (!error.empty()) {
      validation.ErrorMessage = error;
      response.SettingsValidations.push_back(std::move(validation));
      continue;
    }
    validation.SkippedLanguages = system->GetSkippedLanguageMessages();
    // A missing default does not stop the checks. ValidateLanguage then skips the key comparisons
    // and tries formatting only for keys listed in parameterCounts.
    validation.DefaultLanguageMissing = !system->GetLanguage(system->DefaultLanguageID());
    bool complicated = false;
    for (const auto& language : system->GetAllLanguages()) {
      auto result = ValidateLanguage(*system, *language, parameterCounts);
      // Read the result before the move on the next line, which may empty its lists.
      complicated = complicated || result.HasComplication();
      validation.LanguageValidations.push_back(std::move(result));
    }
    if (complicated) validation.ErrorMessage = "Languages have complications";
    response.SettingsValidations.push_back(std::move(validation));
  }
  return response;
}

LocalizationValidator::LanguageValidation LocalizationValidator::ValidateLanguage(
    const LocalizationSystem& localizationSystem, const Language& language,
    const ParameterCounts& parameterCounts) {
  LanguageValidation result;
  result.LanguageID = language.LanguageID();
  result.IsDefault = language.LanguageID() == localizationSystem.DefaultLanguageID();
  auto defaultLanguage = localizationSystem.GetLanguage(localizationSystem.DefaultLanguageID());

  std::unordered_set<std::string> seen;
  for (const auto& entry : language.GetLanguageData().Localizations) {
    if (entry.Translation.empty()) result.KeysNotLocalized.push_back(entry.Key);
    // The first occurrence is not reported, so a key that appears three times is listed twice.
    if (!seen.insert(entry.Key).second) result.DuplicateKeys.push_back(entry.Key);
    if (data::ParseInt64(entry.Key) || data::ParseDouble(entry.Key))
      result.NumberKeys.push_back(entry.Key);
    const auto parameters = ParameterCount(parameterCounts, defaultLanguage.get(), entry.Key);
    // This also covers the default language: for an unlisted key, its own text supplies the count
    // that it is then tried with.
    if (parameters && !Formats(entry.Translation, *parameters))
      result.UnformattableKeys.push_back(entry.Key);
    if (!result.IsDefault && defaultLanguage && !defaultLanguage->HasTranslation(entry.Key)) {
      result.KeysTooMany.push_back(entry.Key);
    }
  }
  if (!result.IsDefault && defaultLanguage) {
    // Keeps a key that the default language holds twice from being reported missing twice.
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
  // Writes nothing for an empty list, so the six calls below need no tests of their own.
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
      list(language.LanguageID, "key reads as a number", language.NumberKeys);
      list(language.LanguageID, "translation does not format", language.UnformattableKeys);
    }
  }
  return out.str();
}

}  // namespace sumfire::localization
