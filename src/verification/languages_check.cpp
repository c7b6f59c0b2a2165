#include "verification/internal/check_support.hpp"

#include <utility>
#include <vector>

#include "data/database/text_utils.hpp"
#include "engine/core/format.hpp"
#include "localization/localization_system.hpp"

namespace sumfire::verification {

using data::ParseDouble;
using data::ParseInt32;
using data::ParseInt64;

using localization::Localization;
using localization::LocalizationValidator;

void CheckLanguages(ContentReport& report) {
  auto response = LocalizationValidator::ValidateLocalization();
  for (const auto& settings : response.SettingsValidations) {
    const std::string where = "Localization settings " + settings.SettingsID;
    if (!settings.ErrorMessage.empty() && settings.ErrorMessage != "Languages have complications") {
      report.Error(where + ": " + settings.ErrorMessage);
    }
    for (const auto& skipped : settings.SkippedLanguages) report.Error(where + ": " + skipped);
    if (settings.DefaultLanguageMissing)
      report.Error(where + ": the default language is not loaded");
    for (const auto& language : settings.LanguageValidations) {
      const std::string lw = "Language " + language.LanguageID;
      for (const auto& key : language.MissingKeys) report.Error(lw + " misses the key " + key);
      for (const auto& key : language.KeysTooMany)
        report.Error(lw + " has the key " + key + " that the default language lacks");
      for (const auto& key : language.DuplicateKeys)
        report.Error(lw + " has the key " + key + " twice");
      for (const auto& key : language.KeysNotLocalized)
        report.Error(lw + " leaves the key " + key + " untranslated");
    }
  }
  auto& loc = Localization::Instance();
  auto language = loc.GetLanguage(loc.DefaultLanguageID());
  if (!language) {
    report.Error("The default language " + loc.DefaultLanguageID() + " is not loaded");
    return;
  }
  for (const auto& key : ContentRules::CodeTranslationKeys()) CheckKey(report, "The code", key);
  for (const auto& key : ContentRules::InterfaceTranslationKeys())
    CheckKey(report, "The screens", key);
  std::string wrong;
  if (language->TryGetTranslation("wrong_answer_error", wrong) && wrong.empty()) {
    report.Error(
        "wrong_answer_error must not be empty (an empty text disables the wrong-answer lock)");
  }
  // Keys shown with parameters must format in every language.
  const std::pair<const char*, std::size_t> formatted[] = {
      {"progress_x_y", 2}, {"use_x", 1}, {"x_wins", 1}, {"please_signed_in_to_use_x", 1}};
  for (const auto& lang : loc.GetAllLanguages()) {
    for (const auto& entry : lang->GetLanguageData().Localizations) {
      if (ParseInt64(entry.Key) || ParseDouble(entry.Key)) {
        report.Error("Language " + lang->LanguageID() + " has the key " + entry.Key +
                     ", which reads as a number and is never looked up");
      }
    }
    for (const auto& [key, count] : formatted) {
      std::string translation;
      if (!lang->TryGetTranslation(key, translation)) continue;
      try {
        engine::FormatArgs(translation, std::vector<std::string>(count, "1"));
      } catch (const engine::FormatError&) {
        report.Error("Language " + lang->LanguageID() + ": the translation of " + key +
                     " does not format with " + std::to_string(count) + " parameter(s)");
      }
    }
  }
}

}  // namespace sumfire::verification
