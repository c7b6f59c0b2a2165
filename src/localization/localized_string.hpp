#pragma once
// A translated text that remembers its language, its key and its (translated) parameters, so
// a display can re-translate it when the language changes.

#include <optional>
#include <string>
#include <vector>

namespace sumfire::localization {

class LocalizedString {
 public:
  std::optional<std::string> LanguageKey;     // none for a literal
  std::optional<std::string> TranslationKey;  // none for a literal
  std::vector<LocalizedString> FormatParams;

  // The empty string: no language, no key, no parameters, the empty text.
  LocalizedString() : _translation(std::string()) {}
  // A literal text: only the translation is set.
  LocalizedString(std::string literal) : _translation(std::move(literal)) {}  // NOLINT
  LocalizedString(const char* literal)
      : _translation(std::string(literal ? literal : "")) {}  // NOLINT
  LocalizedString(std::optional<std::string> languageKey, std::optional<std::string> key,
                  std::optional<std::string> translation, std::vector<LocalizedString> params = {});

  static LocalizedString Empty() { return LocalizedString(); }

  bool IsEmpty() const { return !_translation || _translation->empty(); }
  bool IsLocalized() const { return _translation && LanguageKey && TranslationKey; }

  // The text with every "{N}" replaced by the N-th parameter's text (doubled braces give one
  // brace). Without parameters, or for a literal, the translation itself. A translation that
  // cannot be formatted with the given parameters is shown unformatted, and the key is logged.
  std::string GetTranslation() const;
  std::string ToString() const { return GetTranslation(); }
  // The stored translation, placeholders included.
  const std::optional<std::string>& RawTranslation() const { return _translation; }

  void SetFormatParams(std::vector<LocalizedString> formatParams) {
    FormatParams = std::move(formatParams);
  }

  // The same string in another language; parameters are re-translated recursively.
  LocalizedString Relocalize(const std::string& languageKey) const;
  // Into the current language of Localization::Instance().
  LocalizedString Relocalize() const;

  bool operator==(const LocalizedString& other) const = default;

 private:
  std::optional<std::string> _translation;
};

}  // namespace sumfire::localization
