// Language files: reading, culture lookup, number formatting and translation formatting must
// never crash, whatever the file holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "localization/language.hpp"
#include "localization/localized_string.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace sumfire::localization;
  static bool quiet = [] {
    sumfire::engine::Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  LanguageData languageData;
  try {
    languageData = LanguageData::FromJson(text);
  } catch (const std::exception&) {
    return 0;  // not a language file: reported and skipped by the loader
  }
  try {
    Language language("fuzz", languageData);
    const CultureInfo& culture = language.Culture();
    (void)culture.FormatInteger(static_cast<int64_t>(size) * -1234567);
    (void)culture.FormatFixed1(static_cast<double>(size) / 7.0);
    for (const auto& entry : languageData.Localizations) {
      std::string translation;
      language.TryGetTranslation(entry.Key, translation);
      LocalizedString s("fuzz", entry.Key, translation,
                        {LocalizedString("a"), LocalizedString("b"), LocalizedString("{0}")});
      (void)s.GetTranslation();
    }
  } catch (const std::runtime_error&) {
    // Unknown culture: the loader reports "Language ... could not be created".
  }
  return 0;
}
