/*
 * Carries out the model's events on engine sound sources. A play finds or creates the station's
 * source, takes the clip from the shared AudioLibrary, and combines the station's settings with
 * the scales of the request. OnViewReady must find the model before anything is connected, and the
 * model is held weakly, so handlers lock it each time they need it.
 */
#include "audio/audio_manager_view.hpp"

#include <string>

#include "audio/audio_library.hpp"
#include "engine/core/scene_object.hpp"
#include "framework/core/mvc_util.hpp"

namespace sumfire {

engine::audio::AudioSource* AudioManagerView::SourceOf(int station) const {
  auto it = _stationToSoundSource.find(station);
  // The stored reference can also give null, in which case GetOrCreateSource adds a new source and
  // replaces the entry.
  return it == _stationToSoundSource.end() ? nullptr : it->second.Get();
}

void AudioManagerView::OnViewReady() {
  auto model = MVCUtil::GetModel<AudioManagerModel>(*this);
  if (!model) return;
  _audioManagerModel = model;
  // Drops earlier subscriptions, so running this again does not leave two handlers on one event.
  _subscriptions.clear();
  _subscriptions.push_back(model->PlayAudioEvent().Subscribe(
      [this](const std::string& path, int station, float volume, float pitch) {
        OnPlayAudio(path, station, volume, pitch);
      }));
  _subscriptions.push_back(model->PlaySoloAudioEvent().Subscribe(
      [this](const std::string& path, int station, float volume, float pitch) {
        OnPlaySoloAudio(path, station, volume, pitch);
      }));
  _subscriptions.push_back(
      model->StopAudioEvent().Subscribe([this](int station) { OnStopAudio(station); }));
  _subscriptions.push_back(model->StationSettingsChangedEvent().Subscribe(
      [this](int station) { OnStationSettingsChanged(station); }));
}

void AudioManagerView::OnViewDestroy() {
  // Handlers go first, so no later request can restart a source that is stopped below.
  _subscriptions.clear();
  _audioManagerModel.reset();
  // Whatever still sounds ends with the view.
  for (auto& [station, ref] : _stationToSoundSource)
    if (auto* source = ref.Get()) source->Stop();
}

engine::audio::AudioSource* AudioManagerView::GetOrCreateSource(int station) {
  if (auto* existing = SourceOf(station)) return existing;
  engine::SceneObject* object = ObjectOrNull();
  if (object == nullptr || object->IsDestroyed()) return nullptr;
  auto& source =
      object->AddComponent<engine::audio::AudioSource>("Station " + std::to_string(station));
  // Recorded before the settings are applied: GetStationSettings raises the change event for an
  // unknown station, and that handler comes back to GetOrCreateSource. Finding this entry, it
  // reuses the source instead of adding a second one.
  _stationToSoundSource[station] = engine::ObjectRef<engine::audio::AudioSource>(&source);
  ApplySettings(station, source);
  return SourceOf(station);
}

void AudioManagerView::ApplySettings(int station, engine::audio::AudioSource& source) {
  auto model = _audioManagerModel.lock();
  if (!model) return;
  const StationSettings settings = model->GetStationSettings(station);
  source.SetPitch(settings.Pitch);
  source.SetVolume(settings.Muted ? 0.0f : settings.Volume);
  source.SetLoop(settings.Loop);
}

std::optional<AudioManagerView::Play> AudioManagerView::PreparePlay(const std::string& path,
                                                                    int station) {
  auto model = _audioManagerModel.lock();
  engine::audio::AudioSource* source = GetOrCreateSource(station);
  // The source is already created at this point, so a play that is refused here or for a missing
  // clip can still leave the station with a source.
  if (!model || source == nullptr || !source->IsActiveAndEnabled()) return std::nullopt;
  auto clip = AudioLibrary::GetAudioClip(engine::audio::AudioSystem::Of(Object()), path);
  if (!clip) return std::nullopt;
  return Play{model->GetStationSettings(station), source, std::move(clip)};
}

void AudioManagerView::OnPlayAudio(const std::string& path, int station, float volumeScale,
                                   float pitchScale) {
  std::optional<Play> play = PreparePlay(path, station);
  if (!play) return;
  play->source->SetClip(std::move(play->clip));
  play->source->SetPitch(play->settings.Pitch * pitchScale);
  // A muted station needs no check here, because the model has already made volumeScale 0.
  // Otherwise Volume 0.5 with scale 0.5 gives 0.25.
  play->source->SetVolume(play->settings.Volume * volumeScale);
  play->source->SetLoop(play->settings.Loop);
  play->source->Play();
}

void AudioManagerView::OnPlaySoloAudio(const std::string& path, int station, float volumeScale,
                                       float pitchScale) {
  std::optional<Play> play = PreparePlay(path, station);
  if (!play) return;
  // Pitch is set on the station's shared source, while volumeScale goes with the one-shot alone;
  // the source's clip, volume and loop flag stay as they were.
  play->source->SetPitch(play->settings.Pitch * pitchScale);
  play->source->PlayOneShot(std::move(play->clip), volumeScale);
}

void AudioManagerView::OnStopAudio(int station) {
  // Uses SourceOf, so stopping a station that was never used creates nothing.
  if (auto* source = SourceOf(station)) source->Stop();
}

void AudioManagerView::OnStationSettingsChanged(int station) {
  engine::audio::AudioSource* source = GetOrCreateSource(station);
  // An inactive source is skipped; the next plain play reads the station's settings afresh, so the
  // change still reaches it.
  if (source == nullptr || !source->IsActiveAndEnabled()) return;
  ApplySettings(station, *source);
}

}  // namespace sumfire
