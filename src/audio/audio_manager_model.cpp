/*
 * Turns sound requests, made directly or through the events of tracked entities, into the
 * manager's own play and stop events, folding mute into the volume scale. The entity filter's
 * tracked and untracked events add and remove entries in a map that holds each entity's
 * subscriptions. Asking for an unknown station registers it, so lookups can raise the settings
 * event too. Teardown cuts the requesters off before it stops the stations, and forgets the
 * stations last.
 */
#include "audio/audio_manager_model.hpp"

#include "audio/audio_req_comp.hpp"
#include "framework/world/filter_rules.hpp"

namespace sumfire {

AudioManagerModel::AudioManagerModel(std::vector<std::pair<int, StationSettings>> presetStations) {
  for (const auto& [station, settings] : presetStations) SetAudioStationSettings(station, settings);
  // The rules are built through static calls between open and close, so these three steps belong
  // together with no other rule building in between.
  FilterRules::OpenConstructNoTags();
  FilterRules::AddComponentToConstruct<AudioReqComp>(true);
  const FilterRules rules = FilterRules::CloseConstruct();
  _audioRequesters = EntityFilter<EntityModel>::Create(rules);
  _trackedSubscription =
      _audioRequesters->TrackedEvent().Subscribe([this](EntityModel* e) { OnRequesterTracked(e); });
  _untrackedSubscription = _audioRequesters->UntrackedEvent().Subscribe(
      [this](EntityModel* e) { OnRequesterUntracked(e); });
  // Entities already in the filter are connected by hand, after subscribing; the duplicate check
  // in OnRequesterTracked keeps one connection for each entity.
  for (const auto& entity : _audioRequesters->GetAll()) OnRequesterTracked(entity.get());
}

AudioManagerModel::~AudioManagerModel() {
  // A manager dropped without teardown still lets go of the filter and the requesters.
  _trackedSubscription.Reset();
  _untrackedSubscription.Reset();
  // Null once OnModelDestroy has run, so the filter is not cleaned a second time.
  if (_audioRequesters) {
    _audioRequesters->Clean();
    _audioRequesters.reset();
  }
  for (auto& [entity, connection] : _connections) Disconnect(connection);
}

void AudioManagerModel::OnRequesterTracked(EntityModel* entity) {
  if (entity == nullptr || IsDestroyed() || _connections.count(entity) != 0) return;
  auto component = entity->GetComponent<AudioReqComp>();
  if (!component) return;
  Connection connection;
  // Held weakly, so a connection does not keep the component alive.
  connection.component = component;
  connection.play = component->PlayAudioEvent().Subscribe(
      [this](const std::string& path, int station, float volume, float pitch) {
        PlayAudio(path, station, volume, pitch);
      });
  connection.solo = component->PlaySoloAudioEvent().Subscribe(
      [this](const std::string& path, int station, float volume, float pitch) {
        PlaySoloAudio(path, station, volume, pitch);
      });
  connection.stop =
      component->StopAudioEvent().Subscribe([this](int station) { StopAudio(station); });
  // Stop-all from one entity stops every registered station, including those playing sounds that
  // other entities asked for.
  connection.stopAll = component->StopAllAudioEvent().Subscribe([this] { StopAudio(); });
  _connections.emplace(entity, std::move(connection));
}

void AudioManagerModel::OnRequesterUntracked(EntityModel* entity) {
  auto it = _connections.find(entity);
  if (it == _connections.end()) return;
  Disconnect(it->second);
  _connections.erase(it);
}

void AudioManagerModel::Disconnect(Connection& connection) {
  connection.play.Reset();
  connection.solo.Reset();
  connection.stop.Reset();
  connection.stopAll.Reset();
  connection.component.reset();
}

void AudioManagerModel::SetAudioStationSettings(int station, const StationSettings& settings) {
  // Stored before the event is raised, because the view's handler reads the settings back through
  // GetStationSettings and would otherwise apply the old ones.
  _registeredStations[station] = settings;
  _stationSettingsChangedEvent.Raise(station);
}

StationSettings AudioManagerModel::GetStationSettings(int station) {
  auto it = _registeredStations.find(station);
  if (it == _registeredStations.end()) {
    SetAudioStationSettings(station, DefaultStationSettings());
    // Storing raised an event whose handlers may have changed the map, so the entry is looked up
    // again instead of assumed to be there.
    it = _registeredStations.find(station);
    if (it == _registeredStations.end()) return DefaultStationSettings();
  }
  return it->second;
}

std::vector<int> AudioManagerModel::GetAllRegisteredStations() const {
  // A copy in ascending station order, so handlers that register a station during a stop loop do
  // not disturb the iteration.
  std::vector<int> stations;
  stations.reserve(_registeredStations.size());
  for (const auto& [station, settings] : _registeredStations) stations.push_back(station);
  return stations;
}

float AudioManagerModel::VolumeFactor(int station) {
  // Only mute is applied here; the view multiplies by the station's Volume. With Volume 0.5 and a
  // request scale of 0.8, the event carries 0.8 and the view sets 0.4; when muted, the event
  // carries 0.
  return GetStationSettings(station).Muted ? 0.0f : 1.0f;
}

void AudioManagerModel::PlayAudio(const std::string& path, int station, float volumeScale,
                                  float pitchScale) {
  if (IsDestroyed()) return;
  // VolumeFactor runs before the raise, so a station used for the first time announces its default
  // settings before its play event.
  _playAudioEvent.Raise(path, station, volumeScale * VolumeFactor(station), pitchScale);
}

void AudioManagerModel::PlaySoloAudio(const std::string& path, int station, float volumeScale,
                                      float pitchScale) {
  if (IsDestroyed()) return;
  _playSoloAudioEvent.Raise(path, station, volumeScale * VolumeFactor(station), pitchScale);
}

void AudioManagerModel::StopAudio(int station) {
  if (IsDestroyed()) return;
  _stopAudioEvent.Raise(station);
}

void AudioManagerModel::StopAudio() {
  if (IsDestroyed()) return;
  for (int station : GetAllRegisteredStations()) _stopAudioEvent.Raise(station);
}

void AudioManagerModel::OnModelDestroy() {
  _trackedSubscription.Reset();
  _untrackedSubscription.Reset();
  for (auto& [entity, connection] : _connections) Disconnect(connection);
  _connections.clear();
  // Stop everything (requests are refused from now on, so raise directly).
  for (int station : GetAllRegisteredStations()) _stopAudioEvent.Raise(station);
  // Cleared after the stop events, since the list of stations to stop comes from this map.
  _registeredStations.clear();
  if (_audioRequesters) {
    _audioRequesters->Clean();
    _audioRequesters.reset();
  }
}

}  // namespace sumfire
