#pragma once
// The view of the audio manager: one engine sound source per station on its own scene object,
// created the first time the station is used (with the station's settings applied at once).
// Plain plays replace what the station's source plays (looping when the station loops); solo
// plays layer a one-shot on it; stopping a station stops its one-shots too.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_manager_model.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/handle.hpp"
#include "framework/core/mono_base_view.hpp"

namespace sumfire {

class AudioManagerView : public MonoBaseView {
 public:
  AudioManagerView() = default;
  AudioManagerView(const AudioManagerView& other) : MonoBaseView(other) {}

  // The station's source; none before its first use.
  engine::audio::AudioSource* SourceOf(int station) const;

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  engine::audio::AudioSource* GetOrCreateSource(int station);
  void ApplySettings(int station, engine::audio::AudioSource& source);
  // What a play on the station needs: its settings, its source and the clip; none when there
  // is no model, the source cannot play or the clip does not load.
  struct Play {
    StationSettings settings;
    engine::audio::AudioSource* source = nullptr;
    engine::audio::ClipPtr clip;
  };
  std::optional<Play> PreparePlay(const std::string& path, int station);
  void OnPlayAudio(const std::string& path, int station, float volumeScale, float pitchScale);
  void OnPlaySoloAudio(const std::string& path, int station, float volumeScale, float pitchScale);
  void OnStopAudio(int station);
  void OnStationSettingsChanged(int station);

  std::weak_ptr<AudioManagerModel> _audioManagerModel;
  std::map<int, engine::ObjectRef<engine::audio::AudioSource>> _stationToSoundSource;
  std::vector<engine::Subscription> _subscriptions;
};

}  // namespace sumfire
