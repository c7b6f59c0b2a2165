#pragma once
// The game's sound identifiers: station numbers and the resource paths of every sound.

#include <string>
#include <vector>

namespace sumfire {

class AudioManagerModel;
struct StationSettings;

// Marks the sound-path constants and fields that content must back (asset verification
// collects them); nothing at run time.
struct AudioResourcePathAttribute {};

class AudioGlobals {
 public:
  // Stations.
  static constexpr int EFFECTS_STATION_NO_PITCH = 0;
  static constexpr int EFFECTS_STATION = 1;
  static constexpr int MUSIC_STATION = 2;

  // Music.
  static constexpr const char* MUSIC_GAMEPLAY_LOOP = "Music/Space Station LOOP";
  static constexpr const char* MUSIC_COMBAT_SHORT_LOOP = "Music/Long Range Combat SHORT LOOP";
  static constexpr const char* MUSIC_MENU_LOOP = "Music/Orbit LOOP";

  // Effects.
  static constexpr const char* EFFECT_INPUT_CONSTRUCTION_SOUND = "robotAssembly1";
  static constexpr const char* EFFECT_SHOOT_GUN = "PassSpaceNoise";
  static constexpr const char* EFFECT_EXPLOSION = "Explosion1";
  static constexpr const char* EFFECT_ALARM_LOOP = "AlarmLoop";
  static constexpr const char* EFFECT_BULLETS_INIT_SOUND = "robotInsert1";

  // Feedback: answers, coins, buttons, popups and level results.
  static constexpr const char* EFFECT_RIGHT = "Effects/Right";
  static constexpr const char* EFFECT_WRONG = "Effects/Wrong";
  static constexpr const char* EFFECT_COIN = "Effects/Coin";
  static constexpr const char* EFFECT_BUTTON_TAP = "Effects/Tap";
  static constexpr const char* EFFECT_POPUP_OPEN = "Effects/PopupOpen";
  static constexpr const char* EFFECT_POPUP_CLOSE = "Effects/PopupClose";
  static constexpr const char* EFFECT_VICTORY = "Effects/Victory";
  static constexpr const char* EFFECT_DEFEAT = "Effects/Defeat";

  // Every path above (the constants marked with AudioResourcePathAttribute), in the order
  // written here.
  static const std::vector<std::string>& AudioResourcePaths();

  // Gives both effect stations (0 and 1) the same settings.
  static void SetAudioManagerEffectSettings(AudioManagerModel& audioManagerModel,
                                            const StationSettings& stationSettings);
};

}  // namespace sumfire
