/*
 * Collects the marked sound paths into one list and gives both effect stations one settings value.
 */
#include "audio/audio_globals.hpp"

#include "audio/audio_manager_model.hpp"

namespace sumfire {

const std::vector<std::string>& AudioGlobals::AudioResourcePaths() {
  // Built on the first call and kept for the run; a path registered after that would not appear.
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> values;
    for (const auto& constant : MarkedConstants<AudioResourcePathAttribute>::All())
      values.push_back(constant.Value);
    return values;
  }();
  return paths;
}

void AudioGlobals::SetAudioManagerEffectSettings(AudioManagerModel& audioManagerModel,
                                                 const StationSettings& stationSettings) {
  audioManagerModel.SetAudioStationSettings(EFFECTS_STATION_NO_PITCH, stationSettings);
  audioManagerModel.SetAudioStationSettings(EFFECTS_STATION, stationSettings);
}

}  // namespace sumfire
