/*
 * Supplies the helpers and known values that the table checks share. The two text checks turn
 * problems into report entries: CheckSetString resolves a set string and inspects both the log and
 * the result, while CheckKey looks a single key up in the default language. Both need the
 * languages to be loadable.
 */
#include "verification/internal/check_support.hpp"

#include <algorithm>
#include <cctype>

#include "localization/localization_system.hpp"

namespace sumfire::verification {

using engine::LogLevel;
using engine::ScopedLogCapture;
using localization::Localization;

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, which a plain char may hold for
  // non-ASCII bytes, hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Lookups in these sets are exact and case-sensitive: "Skin" is not found in kItemTypes, "skin"
// is.
const std::set<std::string> kRewardTypes = {"currency", "level_progress", "item"};
const std::set<std::string> kItemTypes = {"power_up", "skin"};
const std::set<std::string> kQuestTypes = {"kill_enemies", "progress_level", "reach_level_state",
                                           "item_usage",   "process_reward", "challenger",
                                           "default"};
const std::set<std::string> kLevelStates = {"notreached", "playing", "beaten", "skipped"};
const std::set<std::string> kRewardFlags = {"doubleable"};
const std::set<std::string> kFeatureTypes = {ItemFeatureData::TYPE_EXTRA_BULLETS_GAIN,
                                             ItemFeatureData::TYPE_FAKE_ANSWERS_MODIFIER,
                                             ItemFeatureData::TYPE_ANSWER_ERROR_TIME_OVERRIDE};


void CheckSetString(ContentReport& report, const std::string& where, const std::string& setString,
                    const std::shared_ptr<Properties>& node) {
  if (setString.empty()) {
    report.Warning(where + " is empty");
    return;
  }
  // The capture must exist before the string is resolved, or the lines logged on the way would be
  // missed.
  ScopedLogCapture capture(true);
  std::string text =
      data::StaticDatabaseUtils::LocalizeDatabaseFormatSet(setString, node).GetTranslation();
  for (const auto& entry : capture.Sink().Entries()) {
    if (entry.level != LogLevel::Info)
      report.Error(where + " (" + setString + "): " + entry.message);
  }
  // The error quotes from the marker to the end of the text: "Use k> abc" is reported as "k> abc".
  std::size_t at = text.find("k> ");
  if (at != std::string::npos) {
    report.Error(where + " (" + setString + ") names a missing translation key: \"" +
                 text.substr(at) + "\"");
  }
  if (text.find("l- ") != std::string::npos) {
    report.Error(where + " (" + setString + ") has no language to show in");
  }
}

// Other languages are not looked at here, so a key translated only outside the default language is
// still reported.
void CheckKey(ContentReport& report, const std::string& where, const std::string& key) {
  auto& loc = Localization::Instance();
  auto language = loc.GetLanguage(loc.DefaultLanguageID());
  if (!language) return;  // reported by the language checks
  if (key.empty()) {
    report.Error(where + " has no translation key");
  } else if (!language->HasTranslation(key)) {
    report.Error(where + " names the missing translation key \"" + key + "\"");
  }
}

}  // namespace sumfire::verification
