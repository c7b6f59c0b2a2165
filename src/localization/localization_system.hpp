/*
 * Declares the lookup interface, the class that implements it over the languages of a selected
 * settings record, and the holder of a shared instance. A settings record supplies a default
 * language and a resource location, and SetSettings chooses the record that the language getters
 * work on. Lookups return LocalizedString values, which keep their language and key, so a display
 * can come back through LanguageLocalizeFormat after a language change. Relocalize reaches the
 * system through Localization, while the validator builds a LocalizationSystem of its own.
 */
#pragma once
// The localization system: languages per settings record, the current language, lookups with
// visible fallbacks ("k> key" for a missing key, "l- id" for a missing language) and
// localized numbers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/database/static_database.hpp"
#include "engine/core/event.hpp"
#include "localization/culture.hpp"
#include "localization/language.hpp"
#include "localization/localized_string.hpp"

namespace sumfire::localization {

// Has no unsigned number overloads. A caller that holds only this interface must cast a uint32_t
// itself, because its conversions to int32_t, int64_t, float and double rank equally and the call
// would be ambiguous.
class ILocalizationSystem {
 public:
  virtual ~ILocalizationSystem() = default;
  virtual LocalizedString Localize(int32_t number) = 0;
  virtual LocalizedString Localize(int64_t number) = 0;
  virtual LocalizedString Localize(float number) = 0;
  virtual LocalizedString Localize(double number) = 0;
  virtual LocalizedString Localize(const std::string& key) = 0;
  // The parameters are finished LocalizedString values. A plain string converts to a literal,
  // which keeps its text when the result is later relocalized, while a parameter that has a key is
  // looked up again.
  virtual LocalizedString LocalizeFormat(const std::string& key,
                                         std::vector<LocalizedString> formatParameters) = 0;
  virtual LocalizedString LocalizeFormatKeys(const std::string& key,
                                             const std::vector<std::string>& keys) = 0;
  virtual LocalizedString LanguageLocalize(const std::string& languageKey, int32_t number) = 0;
  virtual LocalizedString LanguageLocalize(const std::string& languageKey, int64_t number) = 0;
  virtual LocalizedString LanguageLocalize(const std::string& languageKey, float number) = 0;
  virtual LocalizedString LanguageLocalize(const std::string& languageKey, double number) = 0;
  virtual LocalizedString LanguageLocalize(const std::string& languageKey,
                                           const std::string& key) = 0;
  virtual LocalizedString LanguageLocalizeFormat(const std::string& languageKey,
                                                 const std::string& key,
                                                 std::vector<LocalizedString> formatParameters) = 0;
  virtual LocalizedString LanguageLocalizeFormatKeys(const std::string& languageKey,
                                                     const std::string& key,
                                                     const std::vector<std::string>& keys) = 0;
};

class LocalizationSystem : public ILocalizationSystem {
 public:
  static constexpr const char* LOCALIZATION_DATABASE_RESOURCE = "localizationSettingsDatabase";
  static constexpr const char* DEFAULT_SETTINGS_ID = "settings";
  static constexpr const char* PROP_DEFAULT_LANGUAGE_ID = "default_language_id";
  static constexpr const char* PROP_LANGUAGES_RESOURCE_PATH = "languages_resource_path";
  static constexpr const char* DEFAULT_VALUE_DEFAULT_LANGUAGE_ID = "english";
  static constexpr const char* DEFAULT_VALUE_LANGUAGES_RESOURCE_LOCATION = "Languages";

  // One record of the localization settings database.
  class SettingsData : public data::IStaticDatabaseData {
   public:
    const std::string& DataID() const override { return _dataID; }
    // The ID is private and has no other setter, so a record gets it through this call or as a
    // copy of another record. A default-constructed record has an empty ID.
    void SetProperties(const std::string& dataID,
                       std::shared_ptr<data::Properties> properties) override;
    std::string DefaultLanguageID;
    std::string LanguagesResourceLocation;

   private:
    std::string _dataID;
  };

  // Loads the settings database and selects the settings; an error is logged.
  explicit LocalizationSystem(const std::string& settingsID = DEFAULT_SETTINGS_ID);
  // The object stays usable after an error: ValidateLocalization keeps it and selects the next
  // record with SetSettings.
  LocalizationSystem(const std::string& settingsID, std::string& errorMessage);

  // The settings table at that resource path; one empty "settings" record when missing.
  static std::shared_ptr<data::StaticDatabase<SettingsData>> ParseSettingsDatabase(
      const std::string& localizationDatabaseResourcePath = LOCALIZATION_DATABASE_RESOURCE);

  bool SetSettings(const std::string& settingsID);  // logs the error, false on failure
  // An empty errorMessage afterwards means success to ValidateLocalization, which passes a fresh
  // empty string for each record.
  void SetSettings(const std::string& settingsID, std::string& errorMessage);
  // This getter and the next two return references into _currentSettingsData, so a kept reference
  // shows whatever that member holds later. Copy the value to remember an earlier selection.
  const std::string& CurrentSettingsID() const { return _currentSettingsData.DataID(); }
  const std::string& DefaultLanguageID() const { return _currentSettingsData.DefaultLanguageID; }
  const SettingsData& CurrentSettingsData() const { return _currentSettingsData; }
  const data::StaticDatabase<SettingsData>& SettingsDatabase() const { return *_settingsDatabase; }

  const std::string& LanguageID() const { return _languageID; }
  void SetLanguageID(const std::string& languageID);
  // The argument is a reference into _currentSettingsData, so SetLanguageID must not replace that
  // record while it still reads the ID.
  void SwitchToDefaultLanguage() { SetLanguageID(DefaultLanguageID()); }
  void SetLanguage(const CultureInfo& culture);

  // Test the result before use: the validator takes null to mean that the language is not loaded.
  // The shared pointer keeps a held language alive even if the system drops it.
  std::shared_ptr<const Language> GetLanguage(const std::string& languageID) const;
  std::shared_ptr<const Language> GetLanguage(const CultureInfo& culture) const;
  std::shared_ptr<const Language> GetLanguage(
      const std::function<bool(const Language&)>& condition) const;
  std::vector<std::string> GetAllLanguageIDs() const;
  std::vector<std::shared_ptr<const Language>> GetAllLanguages() const;
  // Language files of the current settings that were skipped because they could not be read.
  std::vector<std::string> GetSkippedLanguageMessages() const;

  // The event belongs to this instance. After Localization::Reset() the next instance has its own
  // event, so listeners must register again.
  engine::Event<std::string>& LanguageChangedEvent() { return _languageChangedEvent; }

  LocalizedString Localize(int32_t number) override;
  LocalizedString Localize(int64_t number) override;
  LocalizedString Localize(uint64_t number);
  // Widening to uint64_t keeps the value: 4000000000 stays 4000000000, where a cast to int32_t
  // would give -294967296.
  LocalizedString Localize(uint32_t number) { return Localize(static_cast<uint64_t>(number)); }
  LocalizedString Localize(float number) override;
  LocalizedString Localize(double number) override;
  LocalizedString Localize(const std::string& key) override;
  // A null pointer becomes the empty key, because constructing a std::string from null is
  // undefined behaviour.
  LocalizedString Localize(const char* key) { return Localize(std::string(key ? key : "")); }
  LocalizedString LocalizeFormat(const std::string& key,
                                 std::vector<LocalizedString> formatParameters) override;
  LocalizedString LocalizeFormatKeys(const std::string& key,
                                     const std::vector<std::string>& keys) override;
  LocalizedString LanguageLocalize(const std::string& languageKey, int32_t number) override;
  LocalizedString LanguageLocalize(const std::string& languageKey, int64_t number) override;
  LocalizedString LanguageLocalize(const std::string& languageKey, uint64_t number);
  LocalizedString LanguageLocalize(const std::string& languageKey, uint32_t number) {
    return LanguageLocalize(languageKey, static_cast<uint64_t>(number));
  }
  LocalizedString LanguageLocalize(const std::string& languageKey, float number) override;
  LocalizedString LanguageLocalize(const std::string& languageKey, double number) override;
  // Both arguments are strings, so a call with them swapped still compiles. The language comes
  // first, then the translation key.
  LocalizedString LanguageLocalize(const std::string& languageKey, const std::string& key) override;
  // LocalizedString::Relocalize calls this for every text that has a key, so an empty parameter
  // list and a key that came from a number must both work here.
  LocalizedString LanguageLocalizeFormat(const std::string& languageKey, const std::string& key,
                                         std::vector<LocalizedString> formatParameters) override;
  LocalizedString LanguageLocalizeFormatKeys(const std::string& languageKey, const std::string& key,
                                             const std::vector<std::string>& keys) override;

 private:
  struct LoadedSettings {
    std::vector<std::shared_ptr<const Language>> languages;
    std::vector<std::string> languageIDs;
    std::map<std::string, std::shared_ptr<const Language>> idToLanguage;
    std::vector<std::string> skipped;
  };
  // Loads the languages of a settings record; the error text, empty on success.
  std::string Initialize(const std::string& settingsID);
  const LoadedSettings* Current() const;
  // The culture of a language, or the invariant culture when it is not loaded.
  const CultureInfo& CultureOf(const std::string& languageKey) const;

  std::string _languageID;
  // Keyed by settings ID. Inserting into a std::map leaves its other elements in place, so a
  // pointer to one record's languages survives the loading of another record.
  std::map<std::string, LoadedSettings> _settings;
  std::shared_ptr<data::StaticDatabase<SettingsData>> _settingsDatabase;
  // Held by value, so it does not depend on the lifetime of a record inside the table.
  SettingsData _currentSettingsData;
  engine::EventSource<std::string> _languageChangedEvent;
};

// The one localization system of the run.
class Localization {
 public:
  // The reference owns nothing and dangles after Reset() unless an InstancePtr() handle is still
  // held. Fetch it anew for each use, as Relocalize does.
  static LocalizationSystem& Instance();
  // Drops the instance; the next Instance() creates a new one (tests, content reloads).
  static void Reset();
  // Shared handle to the instance, for holders that may outlive a Reset.
  static std::shared_ptr<LocalizationSystem> InstancePtr();
};

}  // namespace sumfire::localization
