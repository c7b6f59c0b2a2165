/*
 * Keeps the loaded languages of each settings ID and turns keys and numbers into texts of a chosen
 * language. Selecting settings loads their language files on first use, stores them under the ID
 * and then picks the default language. The Localize methods pass the current language to their
 * LanguageLocalize counterparts, which take it as an argument and do the work. A missing key or
 * language gives a visible marker text instead of an error. One shared instance, made on first
 * request, serves callers that do not hold a system of their own.
 */
#include "localization/localization_system.hpp"

#include <stdexcept>

#include "data/database/text_utils.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::localization {
namespace {

// A static inside a function is made on first use, so it is ready even when other files ask for it
// while their own statics are set up.
std::shared_ptr<LocalizationSystem>& InstanceSlot() {
  static std::shared_ptr<LocalizationSystem> instance;
  return instance;
}

}  // namespace

void LocalizationSystem::SettingsData::SetProperties(const std::string& dataID,
                                                     std::shared_ptr<data::Properties> properties) {
  _dataID = dataID;
  DefaultLanguageID =
      properties->GetProp(PROP_DEFAULT_LANGUAGE_ID).GetString(DEFAULT_VALUE_DEFAULT_LANGUAGE_ID);
  LanguagesResourceLocation = properties->GetProp(PROP_LANGUAGES_RESOURCE_PATH)
                                  .GetString(DEFAULT_VALUE_LANGUAGES_RESOURCE_LOCATION);
}

// Logs the error, where the overload below hands it to the caller. Either way the object exists
// afterwards, possibly with no language selected.
LocalizationSystem::LocalizationSystem(const std::string& settingsID) {
  std::string error;
  // The database comes first, since SetSettings looks the settings up in it.
  _settingsDatabase = ParseSettingsDatabase();
  SetSettings(settingsID, error);
  if (!error.empty()) engine::Log::Error(error);
}

LocalizationSystem::LocalizationSystem(const std::string& settingsID, std::string& errorMessage) {
  _settingsDatabase = ParseSettingsDatabase();
  SetSettings(settingsID, errorMessage);
}

std::shared_ptr<data::StaticDatabase<LocalizationSystem::SettingsData>>
LocalizationSystem::ParseSettingsDatabase(const std::string& localizationDatabaseResourcePath) {
  auto text = SessionSettings::Content().LoadText(localizationDatabaseResourcePath);
  // Without the database file, one default record with no properties stands in, so its settings
  // take their default values.
  if (!text) {
    data::RecordList records;
    records.emplace_back(DEFAULT_SETTINGS_ID, data::Properties::Create());
    return std::make_shared<data::StaticDatabase<SettingsData>>(std::move(records),
                                                                data::Properties::Create());
  }
  return data::StaticDatabaseParser::ParseDatabase<SettingsData>(*text);
}

// Returns an empty text on success, otherwise the message of the error that stopped the loading.
// Languages added before that error stay in _settings, which SetSettings relies on.
std::string LocalizationSystem::Initialize(const std::string& settingsID) {
  SettingsData settings;
  if (!_settingsDatabase->GetFirstData(settingsID, settings)) {
    return settingsID + " is not found in the localizationSettingsDatabase file";
  }
  auto files = SessionSettings::Content().LoadAllText(settings.LanguagesResourceLocation);
  if (files.empty()) {
    return "No text files found at Resource Location; " + settings.LanguagesResourceLocation;
  }
  // Creates the record, and SetSettings takes its presence as a sign that this ID has been loaded.
  // The two returns above leave no record, so after those errors the next call tries again.
  LoadedSettings& loaded = _settings[settingsID];
  for (const auto& [entry, text] : files) {
    const std::string& name = entry.name;
    LanguageData languageData;
    try {
      languageData = LanguageData::FromJson(text);
    } catch (const std::exception& e) {
      // A broken file is skipped; the other languages still load.
      std::string message = "Language " + name + " could not be created: " + e.what();
      engine::Log::Error(message);
      loaded.skipped.push_back(message);
      continue;
    }
    // A file without a culture code or without entries ends the loading, unlike one that cannot be
    // parsed; files after it are not read.
    if (languageData.CultureCode.empty()) {
      return "No culture found in langauge asset with id " + name;
    }
    if (languageData.Localizations.empty()) {
      return "No localizations found in langauge asset with id " + name;
    }
    try {
      if (loaded.idToLanguage.count(name) != 0) {
        // Thrown to reach the general handler below, which stops the loading with this message.
        throw std::runtime_error("A language with the id " + name + " was already added");
      }
      auto language = std::make_shared<const Language>(name, std::move(languageData));
      // The vectors keep the load order, which searches by condition follow, and the map serves
      // lookups by ID. The three are filled together so that they agree.
      loaded.languages.push_back(language);
      loaded.languageIDs.push_back(name);
      loaded.idToLanguage.emplace(name, language);
    } catch (const UnsupportedCultureError& e) {
      // Only this language is lost; the others still load.
      std::string message = "Language " + name + " could not be created: " + e.what();
      // This handler has to stand before the general one: the error is also a std::exception and
      // would otherwise end the whole loading.
      engine::Log::Error(message);
      loaded.skipped.push_back(message);
    } catch (const std::exception& e) {
      return "Language " + name + " could not be created: " + e.what();
    }
  }
  return {};
}

bool LocalizationSystem::SetSettings(const std::string& settingsID) {
  std::string error;
  SetSettings(settingsID, error);
  if (!error.empty()) engine::Log::Error(error);
  // False does not mean that nothing was selected: after a partial load the languages read before
  // the error can be in use.
  return error.empty();
}

void LocalizationSystem::SetSettings(const std::string& settingsID, std::string& errorMessage) {
  errorMessage.clear();
  // Settings that already have a record are reused, and their files are not read again.
  if (_settings.count(settingsID) == 0) {
    std::string error = Initialize(settingsID);
    if (!error.empty()) {
      errorMessage = error;
      // The languages loaded before the error stay usable: select them anyway, so that the
      // game shows real texts instead of "l- " ones. Without any language nothing changes.
      auto loaded = _settings.find(settingsID);
      if (loaded == _settings.end() || loaded->second.languages.empty()) return;
    }
  }
  // Stored before the language is set, because SetLanguageID searches the languages of the current
  // settings.
  _currentSettingsData = _settingsDatabase->GetFirstData(settingsID);
  SetLanguageID(_currentSettingsData.DefaultLanguageID);
}

// Gives null when the current settings have no record; the getters below answer that with null or
// an empty list.
const LocalizationSystem::LoadedSettings* LocalizationSystem::Current() const {
  auto it = _settings.find(CurrentSettingsID());
  return it == _settings.end() ? nullptr : &it->second;
}

void LocalizationSystem::SetLanguageID(const std::string& languageID) {
  // An unchanged ID raises no event.
  if (languageID == _languageID) return;
  const LoadedSettings* current = Current();
  if (!current || current->languages.empty()) {
    engine::Log::Error(CurrentSettingsID() +
                       " is not found in the localizationSettingsDatabase file");
    return;
  }
  if (current->idToLanguage.count(languageID) != 0) {
    // Stored before the event is raised, so listeners that localize in response already get the
    // new language.
    _languageID = languageID;
    _languageChangedEvent.Raise(languageID);
    return;
  }
  engine::Log::Error("No Language found with ID; " + languageID + ", set LanguageID aborted!");
}

void LocalizationSystem::SetLanguage(const CultureInfo& culture) {
  auto language = GetLanguage(culture);
  if (!language) {
    engine::Log::Error("No language found with culture of name " + culture.EnglishName);
    return;
  }
  // Goes on by ID, so the checks and the event stay in one place.
  SetLanguageID(language->LanguageID());
}

std::shared_ptr<const Language> LocalizationSystem::GetLanguage(
    const std::string& languageID) const {
  const LoadedSettings* current = Current();
  if (!current) return nullptr;
  auto it = current->idToLanguage.find(languageID);
  return it == current->idToLanguage.end() ? nullptr : it->second;
}

std::shared_ptr<const Language> LocalizationSystem::GetLanguage(const CultureInfo& culture) const {
  // When several languages share a culture, the one loaded first is returned.
  return GetLanguage([&](const Language& l) { return l.Culture() == culture; });
}

std::shared_ptr<const Language> LocalizationSystem::GetLanguage(
    const std::function<bool(const Language&)>& condition) const {
  const LoadedSettings* current = Current();
  if (!current) return nullptr;
  for (const auto& language : current->languages) {
    // An empty condition accepts any language and so yields the first one.
    if (!condition || condition(*language)) return language;
  }
  return nullptr;
}

std::vector<std::string> LocalizationSystem::GetAllLanguageIDs() const {
  const LoadedSettings* current = Current();
  return current ? current->languageIDs : std::vector<std::string>{};
}

std::vector<std::shared_ptr<const Language>> LocalizationSystem::GetAllLanguages() const {
  const LoadedSettings* current = Current();
  return current ? current->languages : std::vector<std::shared_ptr<const Language>>{};
}

std::vector<std::string> LocalizationSystem::GetSkippedLanguageMessages() const {
  const LoadedSettings* current = Current();
  return current ? current->skipped : std::vector<std::string>{};
}

// The returned reference may point into a Language. It outlives the local pointer because the
// loaded settings own that language too.
const CultureInfo& LocalizationSystem::CultureOf(const std::string& languageKey) const {
  auto language = GetLanguage(languageKey);
  // Without the language (nothing loaded yet) numbers use the invariant culture.
  return language ? language->Culture() : CultureInfo::Invariant();
}

// Numbers.
LocalizedString LocalizationSystem::Localize(int32_t number) {
  return LanguageLocalize(_languageID, number);
}
LocalizedString LocalizationSystem::Localize(int64_t number) {
  return LanguageLocalize(_languageID, number);
}
LocalizedString LocalizationSystem::Localize(uint64_t number) {
  return LanguageLocalize(_languageID, number);
}
LocalizedString LocalizationSystem::Localize(float number) {
  return LanguageLocalize(_languageID, number);
}
LocalizedString LocalizationSystem::Localize(double number) {
  return LanguageLocalize(_languageID, number);
}

LocalizedString LocalizationSystem::LanguageLocalize(const std::string& languageKey,
                                                     int32_t number) {
  // Widened so that both signed types share one path; the value stays the same.
  return LanguageLocalize(languageKey, static_cast<int64_t>(number));
}
LocalizedString LocalizationSystem::LanguageLocalize(const std::string& languageKey,
                                                     int64_t number) {
  // The plain digits take the place of the key and the grouped ones that of the text: 1234 in
  // English gives "1234" and "1,234".
  return LocalizedString(languageKey, std::to_string(number),
                         CultureOf(languageKey).FormatInteger(number));
}
LocalizedString LocalizationSystem::LanguageLocalize(const std::string& languageKey,
                                                     uint64_t number) {
  return LocalizedString(languageKey, std::to_string(number),
                         CultureOf(languageKey).FormatInteger(number));
}
LocalizedString LocalizationSystem::LanguageLocalize(const std::string& languageKey, float number) {
  // Real numbers show one decimal even when they are whole, so 3.0f becomes "3.0" in English where
  // the integer 3 stays "3".
  return LocalizedString(languageKey, engine::ToText(number),
                         CultureOf(languageKey).FormatFixed1(number));
}
LocalizedString LocalizationSystem::LanguageLocalize(const std::string& languageKey,
                                                     double number) {
  return LocalizedString(languageKey, engine::ToText(number),
                         CultureOf(languageKey).FormatFixed1(number));
}

// Keys.
LocalizedString LocalizationSystem::Localize(const std::string& key) {
  // A plain key is a format without parameters, so the number check and the marker texts exist
  // only once.
  return LanguageLocalizeFormat(_languageID, key, {});
}
LocalizedString LocalizationSystem::LocalizeFormat(const std::string& key,
                                                   std::vector<LocalizedString> formatParameters) {
  return LanguageLocalizeFormat(_languageID, key, std::move(formatParameters));
}
LocalizedString LocalizationSystem::LocalizeFormatKeys(const std::string& key,
                                                       const std::vector<std::string>& keys) {
  return LanguageLocalizeFormatKeys(_languageID, key, keys);
}
LocalizedString LocalizationSystem::LanguageLocalize(const std::string& languageKey,
                                                     const std::string& key) {
  return LanguageLocalizeFormat(languageKey, key, {});
}

LocalizedString LocalizationSystem::LanguageLocalizeFormat(
    const std::string& languageKey, const std::string& key,
    std::vector<LocalizedString> formatParameters) {
  // Keys that read as numbers are localized numbers.
  if (auto whole = data::ParseInt64(key)) return LanguageLocalize(languageKey, *whole);
  // Tried after whole numbers, because "1234" also reads as a real number and would come out as
  // "1,234.0". Format parameters are dropped for keys that are numbers.
  if (auto real = data::ParseDouble(key)) return LanguageLocalize(languageKey, *real);

  // The prefix tells what is missing: "k> yes" means the language has no such key, "l- de" that no
  // language with this ID is loaded.
  std::string text;
  auto language = GetLanguage(languageKey);
  if (language) {
    if (!language->TryGetTranslation(key, text)) text = "k> " + key;
  } else {
    text = "l- " + (languageKey.empty() ? std::string("No Language Specified") : languageKey);
  }
  return LocalizedString(languageKey, key, text, std::move(formatParameters));
}

LocalizedString LocalizationSystem::LanguageLocalizeFormatKeys(
    const std::string& languageKey, const std::string& key, const std::vector<std::string>& keys) {
  std::vector<LocalizedString> params;
  params.reserve(keys.size());
  // Each parameter goes through the number check as well, so a key of "1234" is inserted as a
  // grouped number.
  for (const auto& k : keys) params.push_back(LanguageLocalize(languageKey, k));
  return LanguageLocalizeFormat(languageKey, key, std::move(params));
}

// The single instance.
LocalizationSystem& Localization::Instance() {
  // The reference is good until Reset, unless someone else holds the shared pointer; code that
  // must outlast a reset should keep InstancePtr.
  return *InstancePtr();
}

std::shared_ptr<LocalizationSystem> Localization::InstancePtr() {
  auto& slot = InstanceSlot();
  // The constructor reads the settings and language files, so the first call, and the first one
  // after Reset, does that work.
  if (!slot) slot = std::make_shared<LocalizationSystem>(LocalizationSystem::DEFAULT_SETTINGS_ID);
  return slot;
}

void Localization::Reset() {
  // Gives up only the slot's share: holders of the old pointer keep the old system, while the next
  // request makes a new one.
  InstanceSlot().reset();
}

}  // namespace sumfire::localization
