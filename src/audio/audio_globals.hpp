/*
 * Names each sound by a constant that also registers its path under AudioResourcePathAttribute, so
 * AudioResourcePaths can list them without a second table to maintain. A path is what callers pass
 * to the play operations with a station number, and AudioLibrary uses it unchanged as its cache
 * key. The station, not the path, decides pitch, volume and looping.
 */
#pragma once
// The game's sound identifiers: station numbers and the resource paths of every sound.

#include <string>
#include <vector>

#include "framework/core/marked_constants.hpp"

namespace sumfire {

// Declarations are enough here, since both types appear only as references.
class AudioManagerModel;
struct StationSettings;

class AudioGlobals {
 public:
  // Stations.
  static constexpr int EFFECTS_STATION_NO_PITCH = 0;
  static constexpr int EFFECTS_STATION = 1;
  // Left out of SetAudioManagerEffectSettings, so changing the effect settings does not touch the
  // music.
  static constexpr int MUSIC_STATION = 2;

  // Music.
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, MUSIC_GAMEPLAY_LOOP,
                          "Music/Space Station LOOP");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, MUSIC_COMBAT_SHORT_LOOP,
                          "Music/Long Range Combat SHORT LOOP");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, MUSIC_MENU_LOOP,
                          "Music/Orbit LOOP");

  // Effects.
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_INPUT_CONSTRUCTION_SOUND,
                          "robotAssembly1");
  // The constant's name and its path need not match; only the string is used to load the clip.
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_SHOOT_GUN,
                          "PassSpaceNoise");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_EXPLOSION, "Explosion1");
  // The path does not make the sound loop: the view takes looping from the Loop setting of the
  // station it is played on.
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_ALARM_LOOP, "AlarmLoop");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_BULLETS_INIT_SOUND,
                          "robotInsert1");

  // Feedback: answers, coins, buttons, popups and level results.
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_RIGHT, "Effects/Right");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_WRONG, "Effects/Wrong");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_COIN, "Effects/Coin");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_BUTTON_TAP,
                          "Effects/Tap");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_POPUP_OPEN,
                          "Effects/PopupOpen");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_POPUP_CLOSE,
                          "Effects/PopupClose");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_VICTORY,
                          "Effects/Victory");
  SUMFIRE_MARKED_CONSTANT(AudioResourcePathAttribute, AudioGlobals, EFFECT_DEFEAT,
                          "Effects/Defeat");

  // Every path above (the constants marked with AudioResourcePathAttribute), in the order
  // written here.
  static const std::vector<std::string>& AudioResourcePaths();

  // Gives both effect stations (0 and 1) the same settings.
  static void SetAudioManagerEffectSettings(AudioManagerModel& audioManagerModel,
                                            const StationSettings& stationSettings);
};

}  // namespace sumfire
