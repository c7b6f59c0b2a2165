/*
 * Turns the findings of ValidateLanguages into report errors, one for each affected key or
 * language, with a prefix naming the settings or language at fault. The live Localization
 * singleton is then asked for its default language, and the keys that code and screens use go
 * through CheckKey. That second half needs the default language, so the function ends early
 * without it.
 */
#include "verification/internal/check_support.hpp"

#include <utility>
#include <vector>

#include "localization/localization_system.hpp"

namespace sumfire::verification {

using localization::Localization;
using localization::LocalizationValidator;

void CheckLanguages(ContentReport& report) {
  auto response = ValidateLanguages();
  for (const auto& settings : response.SettingsValidations) {
    const std::string where = "Localization settings " + settings.SettingsID;
    // This one summary text is left out because the loops below report the per-language details
    // themselves; other messages appear nowhere else.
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
      for (const auto& key : language.NumberKeys)
        report.Error(lw + " has the key " + key +
                     ", which reads as a number and is never looked up");
      for (const auto& key : language.UnformattableKeys)
        report.Error(lw + ": the translation of " + key +
                     " does not format with the parameters it is shown with");
    }
  }
  auto& loc = Localization::Instance();
  auto language = loc.GetLanguage(loc.DefaultLanguageID());
  // The return also protects the TryGetTranslation call below, which dereferences this pointer.
  if (!language) {
    report.Error("The default language " + loc.DefaultLanguageID() + " is not loaded");
    return;
  }
  for (const auto& key : ContentRules::CodeTranslationKeys()) CheckKey(report, "The code", key);
  for (const auto& key : ContentRules::InterfaceTranslationKeys())
    CheckKey(report, "The screens", key);
  std::string wrong;
  // The test fires only for a key that exists with an empty text, since an absent key makes
  // TryGetTranslation return false.
  if (language->TryGetTranslation("wrong_answer_error", wrong) && wrong.empty()) {
    report.Error(
        "wrong_answer_error must not be empty (an empty text disables the wrong-answer lock)");
  }
}

}  // namespace sumfire::verification
