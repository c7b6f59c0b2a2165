#include "localization/localized_string.hpp"

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "localization/localization_system.hpp"

namespace sumfire::localization {

LocalizedString::LocalizedString(std::optional<std::string> languageKey,
                                 std::optional<std::string> key,
                                 std::optional<std::string> translation,
                                 std::vector<LocalizedString> params)
    : LanguageKey(std::move(languageKey)),
      TranslationKey(std::move(key)),
      FormatParams(std::move(params)),
      _translation(std::move(translation)) {}

std::string LocalizedString::GetTranslation() const {
  std::string text = _translation.value_or(std::string());
  if (FormatParams.empty() || !TranslationKey) return text;
  std::vector<std::string> args;
  args.reserve(FormatParams.size());
  for (const auto& param : FormatParams) args.push_back(param.GetTranslation());
  try {
    return engine::FormatArgs(text, args);
  } catch (const engine::FormatError& e) {
    // A broken translation never takes a text display down: show it as written.
    engine::Log::Warning("Translation of key " + *TranslationKey +
                         " could not be formatted: " + e.what());
    return text;
  }
}

LocalizedString LocalizedString::Relocalize(const std::string& languageKey) const {
  // A literal has nothing to look up: it only takes the new language key.
  if (!IsLocalized()) return LocalizedString(languageKey, TranslationKey, _translation, {});
  // Keys (with or without parameters) are looked up again, so a plain "yes" becomes "Ja" and
  // a number takes the new language's grouping; parameters are re-translated recursively.
  std::vector<LocalizedString> params;
  params.reserve(FormatParams.size());
  for (const auto& param : FormatParams) params.push_back(param.Relocalize(languageKey));
  return Localization::Instance().LanguageLocalizeFormat(languageKey, *TranslationKey,
                                                         std::move(params));
}

LocalizedString LocalizedString::Relocalize() const {
  return Relocalize(Localization::Instance().LanguageID());
}

}  // namespace sumfire::localization
