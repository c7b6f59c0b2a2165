#include "audio/audio_globals.hpp"

#include "audio/audio_manager_model.hpp"

namespace sumfire {

const std::vector<std::string>& AudioGlobals::AudioResourcePaths() {
  static const std::vector<std::string> paths = {
      MUSIC_GAMEPLAY_LOOP, MUSIC_COMBAT_SHORT_LOOP,
      MUSIC_MENU_LOOP,     EFFECT_INPUT_CONSTRUCTION_SOUND,
      EFFECT_SHOOT_GUN,    EFFECT_EXPLOSION,
      EFFECT_ALARM_LOOP,   EFFECT_BULLETS_INIT_SOUND,
      EFFECT_RIGHT,        EFFECT_WRONG,
      EFFECT_COIN,         EFFECT_BUTTON_TAP,
      EFFECT_POPUP_OPEN,   EFFECT_POPUP_CLOSE,
      EFFECT_VICTORY,      EFFECT_DEFEAT,
  };
  return paths;
}

void AudioGlobals::SetAudioManagerEffectSettings(AudioManagerModel& audioManagerModel,
                                                 const StationSettings& stationSettings) {
  audioManagerModel.SetAudioStationSettings(EFFECTS_STATION_NO_PITCH, stationSettings);
  audioManagerModel.SetAudioStationSettings(EFFECTS_STATION, stationSettings);
}

}  // namespace sumfire
