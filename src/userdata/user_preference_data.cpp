/*
 * Keeps sound station settings together with the font, language and formula pack choices, and
 * moves them to and from storage. The station map is optional: a new object starts with the
 * defaults, while a loaded one may have no map until LoadingCompleted, a setter or Save fills it
 * in. Reads work in either state, because they fall back to the defaults without storing them.
 */
#include "userdata/user_preference_data.hpp"

namespace sumfire::userdata {

SLS::InsertionOrderedMap<std::int32_t, StationSettings>
UserPreferenceData::DefaultStationSettings() {
  SLS::InsertionOrderedMap<std::int32_t, StationSettings> map;
  map.Set(MUSIC_STATION, StationSettings{false, 1.0f, 0.75f, true});
  map.Set(EFFECTS_STATION, StationSettings{false, 1.0f, 1.0f, false});
  map.Set(SECOND_EFFECTS_STATION, StationSettings{false, 1.0f, 1.0f, false});
  return map;
}

UserPreferenceData::UserPreferenceData() : _stationSettings(DefaultStationSettings()) {}

UserPreferenceData::UserPreferenceData(SLS::IStorageLoader& loader) {
  _stationSettings = loader.LoadDict<std::int32_t, StationSettings>(STORAGE_STATION_SETTINGS_KEY);
  loader.LoadValue(STORAGE_DYSLEXIC_FONT_KEY, _dyslexicFont);  // absent in older saves: false
  loader.LoadValue(STORAGE_FORMULA_PACK_KEY, _formulaPackID);  // absent in older saves: none
  loader.LoadValue(STORAGE_LANGUAGE_KEY, _languageID);         // absent in older saves: none chosen
}

void UserPreferenceData::LoadingCompleted() {
  if (!_stationSettings) _stationSettings = DefaultStationSettings();
}

// Looks in the stored map first, then in the defaults; a station in neither, such as 7, gets a
// value-initialised StationSettings.
StationSettings UserPreferenceData::Station(std::int32_t station) const {
  if (_stationSettings)
    if (const StationSettings* settings = _stationSettings->Find(station)) return *settings;
  // Find returns a pointer into this map, so it must stay a named local until the record is copied
  // out.
  const auto defaults = DefaultStationSettings();
  const StationSettings* fallback = defaults.Find(station);
  return fallback ? *fallback : StationSettings{};
}

StationSettings UserPreferenceData::GetPreferedMusicStationSettings() const {
  return Station(MUSIC_STATION);
}
StationSettings UserPreferenceData::GetPreferedEffectsStationSettings() const {
  return Station(EFFECTS_STATION);
}

void UserPreferenceData::SetPreferedMusicStationSettings(const StationSettings& settings) {
  // Filling in the defaults first avoids dereferencing an empty optional and keeps the effect
  // stations in the map.
  if (!_stationSettings) _stationSettings = DefaultStationSettings();
  _stationSettings->Set(MUSIC_STATION, settings);
}

void UserPreferenceData::SetPreferedEffectsStationSettings(const StationSettings& settings) {
  if (!_stationSettings) _stationSettings = DefaultStationSettings();
  _stationSettings->Set(EFFECTS_STATION, settings);
  // The effects getter reads EFFECTS_STATION only, so the second station must be written here to
  // stay equal.
  _stationSettings->Set(SECOND_EFFECTS_STATION, settings);
}

void UserPreferenceData::Save(SLS::IStorageSaver& saver) {
  if (!_stationSettings) _stationSettings = DefaultStationSettings();
  saver.SaveDict(STORAGE_STATION_SETTINGS_KEY, *_stationSettings);
  saver.SaveValue(STORAGE_DYSLEXIC_FONT_KEY, _dyslexicFont);
  saver.SaveValue(STORAGE_LANGUAGE_KEY, _languageID);
  saver.SaveValue(STORAGE_FORMULA_PACK_KEY, _formulaPackID);
}

}  // namespace sumfire::userdata
