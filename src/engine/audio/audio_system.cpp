/*
 * Keeps an application's mixer and clip lookup together, and gives sound sources a handle to play
 * through them. A source holds its own clip, pitch, volume and loop and copies them into the mixer
 * when bound, when one is set and again before playing, so settings made while unbound are not
 * lost. Calls on a bound source reach the mixer first and are then recorded, if recording is on.
 * Without an active device, Update has to be called with the frame time for sounds to run out.
 */
#include "engine/audio/audio_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/resources.hpp"

namespace sumfire::engine::audio {

std::string_view ToString(AudioAction action) {
  switch (action) {
    case AudioAction::Play:
      return "Play";
    case AudioAction::PlayOneShot:
      return "PlayOneShot";
    case AudioAction::Stop:
      return "Stop";
    case AudioAction::SetPitch:
      return "SetPitch";
    case AudioAction::SetVolume:
      return "SetVolume";
    case AudioAction::SetLoop:
      return "SetLoop";
  }
  // Reached when the value matches no enumerator, such as one made by a cast.
  return "?";
}

AudioSystem::AudioSystem(int outputRate) : _mixer(outputRate) {
#ifdef SUMFIRE_GENERATED_CONTENT_DIR
  _roots.emplace_back(SUMFIRE_GENERATED_CONTENT_DIR);
#endif
}

std::filesystem::path AudioSystem::GeneratedContentFolder() {
#ifdef SUMFIRE_GENERATED_CONTENT_DIR
  return SUMFIRE_GENERATED_CONTENT_DIR;
#else
  // An empty path means there is no such folder; RegisterGeneratedContent tests for it before
  // adding a root.
  return {};
#endif
}

// Creates the system on first use and hands it to the application as a service, so later calls
// find the same one. The reference is taken before the pointer is moved away, and stays good as
// long as the application keeps the service.
AudioSystem& AudioSystem::Of(Application& app) {
  if (AudioSystem* system = app.Service<AudioSystem>()) return *system;
  auto made = std::make_shared<AudioSystem>();
  made->UseResources(Resources::Shared(app));
  AudioSystem& system = *made;
  app.SetService(std::move(made));
  return system;
}

void AudioSystem::RegisterGeneratedContent(Resources& resources) {
  const auto folder = GeneratedContentFolder();
  if (!folder.empty()) resources.AddRoot(folder);
}

void AudioSystem::Update(float dt) {
  if (_deviceActive || dt <= 0) return;
  // The mixer moves in whole frames, so the fraction is carried over to keep time from drifting.
  // At 48000 Hz a dt of 0.0167 gives about 801.6 frames: 801 are advanced and 0.6 is kept, so the
  // next equal step reaches 802.2 and advances 802.
  _pendingFrames += static_cast<double>(dt) * _mixer.OutputRate();
  const double whole = std::floor(_pendingFrames);
  _pendingFrames -= whole;
  if (whole > 0) _mixer.Advance(static_cast<std::size_t>(whole));
}

void AudioSystem::SetRecording(bool on, std::size_t limit) {
  _recording = on;
  // A limit of 0 is raised to 1. Calls already recorded stay, also when recording is switched off.
  _limit = std::max<std::size_t>(1, limit);
}

void AudioSystem::Record(AudioCall call) {
  if (!_recording) return;
  // A full list loses its older half in one go, so the costly shift to the front is rare. With a
  // limit of 100000, the next call drops 50000 entries and leaves 50001.
  if (_calls.size() >= _limit)
    _calls.erase(_calls.begin(), _calls.begin() + static_cast<long>(_calls.size() / 2));
  _calls.push_back(std::move(call));
}

void AudioSystem::AddSearchRoot(std::filesystem::path root) {
  // Paths are compared as written, without asking the disk, so "a" and "./a" count as two roots.
  if (std::find(_roots.begin(), _roots.end(), root) == _roots.end())
    _roots.push_back(std::move(root));
}

// Decodes the file anew on each successful lookup, so callers that play a clip often should keep
// the pointer. The first file found decides: if it cannot be decoded the result is null and later
// folders are not tried.
ClipPtr AudioSystem::LoadClip(std::string_view resourcePath) const {
  std::string name(resourcePath);
  const auto slash = name.find_last_of('/');
  // The clip is named by the last part of its path: "Music/Orbit LOOP" becomes "Orbit LOOP", which
  // is also what recorded calls show.
  const std::string shortName = slash == std::string::npos ? name : name.substr(slash + 1);
  if (_resources)
    if (auto file = _resources->Find(resourcePath, ResourceKind::Audio))
      return AudioClip::LoadFile(*file, shortName);
  for (const auto& root : _roots) {
    Resources extra(root);
    if (auto file = extra.Find(resourcePath, ResourceKind::Audio))
      return AudioClip::LoadFile(*file, shortName);
  }
  return nullptr;
}

SoundSource::SoundSource(std::string name, AudioSystem* system) : _name(std::move(name)) {
  if (system != nullptr) Bind(*system);
}

// Destroying the mixer source drops its voices, so a sound still playing is cut off here. An
// unbound source, or one whose shared system has gone, has nothing to release.
SoundSource::~SoundSource() {
  if (AudioSystem* system = System()) system->GetMixer().DestroySource(_id);
}

AudioSystem* SoundSource::System() const {
  // The weak pointer tells whether the raw one may still be used. A source bound by plain
  // reference has no such check, so that system must outlive it.
  if (_byShared && _shared.expired()) return nullptr;
  return _system;
}

// The weak pointer is added after the plain bind has created the voice. Since _system is never
// reset, a source whose system has gone cannot be bound to another.
void SoundSource::Bind(const std::shared_ptr<AudioSystem>& system) {
  if (_system != nullptr || !system) return;
  Bind(*system);
  _shared = system;
  _byShared = true;
}

void SoundSource::Bind(AudioSystem& system) {
  if (_system != nullptr) return;
  _system = &system;
  _id = system.GetMixer().CreateSource();
  system.GetMixer().SetSourceParams(_id, _pitch, _volume);
  system.GetMixer().SetLoop(_id, _loop);
}

void SoundSource::SetPitch(float pitch) {
  // Stored before the system is looked up, so an unbound source keeps the value for Bind to pass
  // on. A pitch of 0 holds the voices where they are.
  _pitch = std::max(0.0f, pitch);
  AudioSystem* system = System();
  if (system == nullptr) return;
  system->GetMixer().SetSourceParams(_id, _pitch, _volume);
  Record(AudioAction::SetPitch);
}

void SoundSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  AudioSystem* system = System();
  if (system == nullptr) return;
  system->GetMixer().SetSourceParams(_id, _pitch, _volume);
  Record(AudioAction::SetVolume);
}

void SoundSource::SetLoop(bool loop) {
  _loop = loop;
  AudioSystem* system = System();
  if (system == nullptr) return;
  system->GetMixer().SetLoop(_id, loop);
  Record(AudioAction::SetLoop);
}

void SoundSource::CopySettingsFrom(const SoundSource& other) {
  // A voice already playing keeps its old clip; the new one is heard from the next Play. Pitch,
  // volume and loop reach the playing voice at once.
  _clip = other._clip;
  _pitch = other._pitch;
  _volume = other._volume;
  _loop = other._loop;
  AudioSystem* system = System();
  if (system == nullptr) return;
  system->GetMixer().SetSourceParams(_id, _pitch, _volume);
  system->GetMixer().SetLoop(_id, _loop);
}

void SoundSource::Play() {
  AudioSystem* system = System();
  if (system == nullptr) return;
  system->GetMixer().SetSourceParams(_id, _pitch, _volume);
  // With no clip set, this still removes the current main voice, and the call is recorded with an
  // empty clip name.
  system->GetMixer().PlayMain(_id, _clip, _loop);
  Record(AudioAction::Play, _clip ? _clip->Name() : std::string());
}

void SoundSource::PlayOneShot(ClipPtr clip, float volumeScale) {
  AudioSystem* system = System();
  if (system == nullptr) return;
  // The name is copied first because the clip pointer is moved into the mixer before the call is
  // recorded.
  const std::string name = clip ? clip->Name() : std::string();
  system->GetMixer().SetSourceParams(_id, _pitch, _volume);
  system->GetMixer().PlayOneShot(_id, std::move(clip), volumeScale);
  Record(AudioAction::PlayOneShot, name, volumeScale);
}

void SoundSource::Stop() {
  AudioSystem* system = System();
  if (system == nullptr) return;
  system->GetMixer().Stop(_id);
  Record(AudioAction::Stop);
}

bool SoundSource::IsPlaying() const {
  AudioSystem* system = System();
  return system != nullptr && system->GetMixer().IsPlaying(_id);
}

void SoundSource::Record(AudioAction action, const std::string& clip, float volumeScale) {
  AudioSystem* system = System();
  // Checked before the AudioCall is built, so that its strings are not copied when nothing is
  // recorded.
  if (system == nullptr || !system->Recording()) return;
  system->Record(AudioCall{_name, action, clip, _pitch, _volume, volumeScale, _loop});
}

}  // namespace sumfire::engine::audio
