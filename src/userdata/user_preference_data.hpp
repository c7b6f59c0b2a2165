#pragma once
// The player's preferences: settings per sound station (2 music, 1 and 0 effects, the two
// effect stations always set together), the reading face (the dyslexia-friendly face or
// the standard one; saves written before the choice existed load with the standard face) and
// the language chosen in the settings (none: the game's default language).

#include <cstdint>
#include <optional>
#include <string>

#include "saveload/internal/utils/insertion_ordered_map.hpp"
#include "saveload/storage_interfaces.hpp"
#include "userdata/station_settings.hpp"

namespace sumfire::userdata {
namespace SLS = Orlo::SaveLoadSystem;

class UserPreferenceData final : public SLS::ISaveable {
 public:
  static constexpr const char* STORAGE_STATION_SETTINGS_KEY = "StationSettingsKey";
  static constexpr const char* STORAGE_DYSLEXIC_FONT_KEY = "DyslexicFontKey";
  static constexpr const char* STORAGE_LANGUAGE_KEY = "LanguageKey";
  static constexpr const char* STORAGE_FORMULA_PACK_KEY = "FormulaPackKey";
  static constexpr std::int32_t MUSIC_STATION = 2;
  static constexpr std::int32_t EFFECTS_STATION = 1;
  static constexpr std::int32_t SECOND_EFFECTS_STATION = 0;

  UserPreferenceData();
  explicit UserPreferenceData(SLS::IStorageLoader& loader);

  StationSettings GetPreferedMusicStationSettings() const;
  StationSettings GetPreferedEffectsStationSettings() const;
  void SetPreferedMusicStationSettings(const StationSettings& settings);
  void SetPreferedEffectsStationSettings(const StationSettings& settings);
  // True when texts are set in the dyslexia-friendly face; false by default.
  bool UsesDyslexicFont() const { return _dyslexicFont; }
  void SetUsesDyslexicFont(bool on) { _dyslexicFont = on; }
  // The language identifier the player chose; empty when none was chosen.
  const std::string& LanguageID() const { return _languageID; }
  void SetLanguageID(std::string languageID) { _languageID = std::move(languageID); }
  // The formula pack the questions come from; empty for the built-in questions.
  const std::string& FormulaPackID() const { return _formulaPackID; }
  void SetFormulaPackID(std::string packID) { _formulaPackID = std::move(packID); }

  static SLS::InsertionOrderedMap<std::int32_t, StationSettings> DefaultStationSettings();

  void Save(SLS::IStorageSaver& saver) override;
  void LoadingCompleted() override;

 private:
  StationSettings Station(std::int32_t station) const;
  std::optional<SLS::InsertionOrderedMap<std::int32_t, StationSettings>> _stationSettings;
  bool _dyslexicFont = false;
  std::string _languageID;
  std::string _formulaPackID;
};

}  // namespace sumfire::userdata

template <>
struct Orlo::SaveLoadSystem::Internal::Utils::RecordTraits<sumfire::userdata::StationSettings> {
  using T = sumfire::userdata::StationSettings;
  static constexpr const char* Tag = "AudioManagerModel.StationSettings";
  static constexpr auto Fields =
      std::make_tuple(Field("Muted", &T::Muted), Field("Pitch", &T::Pitch),
                      Field("Volume", &T::Volume), Field("Loop", &T::Loop));
};
