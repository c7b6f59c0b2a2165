#pragma once
// The scene's audio manager: sound by numbered station (0 and 1 effects, 2 music) and by
// resource path. It keeps the settings of every station it knows (muted, pitch, volume,
// loop), relays the requests of every entity holding an enabled AudioReqComp, and tells its
// view what to play through its events. A request on a muted station still reaches the view,
// with a volume scale of 0. After teardown every request is ignored.

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/audio_player.hpp"
#include "audio/station_settings.hpp"
#include "framework/core/base_model.hpp"
#include "framework/world/entity_filter.hpp"
#include "framework/world/entity_model.hpp"

namespace sumfire {

class AudioReqComp;

class AudioManagerModel : public BaseModel, public IAudioPlayer {
 public:
  using StationSettings = ::sumfire::StationSettings;
  // Not muted, pitch 1, volume 1, no loop.
  static StationSettings DefaultStationSettings() { return StationSettings{}; }

  // Stores each preset with SetAudioStationSettings, then connects every entity holding an
  // enabled AudioReqComp, now and later.
  explicit AudioManagerModel(std::vector<std::pair<int, StationSettings>> presetStations = {});
  ~AudioManagerModel() override;

  AudioEvent& PlayAudioEvent() override { return _playAudioEvent; }
  AudioEvent& PlaySoloAudioEvent() override { return _playSoloAudioEvent; }
  AudioStationEvent& StopAudioEvent() override { return _stopAudioEvent; }
  AudioStationEvent& StationSettingsChangedEvent() { return _stationSettingsChangedEvent; }

  // Stores (replacing) and raises StationSettingsChangedEvent.
  void SetAudioStationSettings(int station, const StationSettings& settings);
  // The stored settings; a station never set gets the defaults first (and the event).
  StationSettings GetStationSettings(int station);
  std::vector<int> GetAllRegisteredStations() const;

  // Raise the matching event (volume scale times 0 on a muted station).
  void PlayAudio(const std::string& path, int station, float volumeScale = 1.0f,
                 float pitchScale = 1.0f) override;
  void PlaySoloAudio(const std::string& path, int station, float volumeScale = 1.0f,
                     float pitchScale = 1.0f) override;
  // Stops one station / every registered station.
  void StopAudio(int station) override;
  void StopAudio() override;

  // Entities whose requests are relayed now.
  std::size_t ConnectedRequesterCount() const { return _connections.size(); }

 protected:
  void OnModelDestroy() override;

 private:
  struct Connection {
    std::weak_ptr<AudioReqComp> component;
    engine::Subscription play, solo, stop, stopAll;
  };
  void OnRequesterTracked(EntityModel* entity);
  void OnRequesterUntracked(EntityModel* entity);
  void Disconnect(Connection& connection);
  float VolumeFactor(int station);

  engine::EventSource<const std::string&, int, float, float> _playAudioEvent;
  engine::EventSource<const std::string&, int, float, float> _playSoloAudioEvent;
  engine::EventSource<int> _stopAudioEvent;
  engine::EventSource<int> _stationSettingsChangedEvent;

  std::map<int, StationSettings> _registeredStations;
  std::shared_ptr<EntityFilter<EntityModel>> _audioRequesters;
  engine::Subscription _trackedSubscription;
  engine::Subscription _untrackedSubscription;
  std::unordered_map<const EntityModel*, Connection> _connections;
};

}  // namespace sumfire
