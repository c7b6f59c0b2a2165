#pragma once
// The application's sound: the mixer, the sound sources, the clip lookup and, for tests and
// headless runs, a record of every call made on a sound source.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/application.hpp"
#include "engine/core/resources.hpp"

namespace sumfire::engine::audio {

enum class AudioAction { Play, PlayOneShot, Stop, SetPitch, SetVolume, SetLoop };

std::string_view ToString(AudioAction action);

// One call on a sound source, with the source's settings as they were right after it.
struct AudioCall {
  std::string source;
  AudioAction action;
  std::string clip;  // the clip played (Play, PlayOneShot); empty otherwise
  float pitch = 1;
  float volume = 1;
  float volumeScale = 1;  // of a one-shot
  bool loop = false;
};

class AudioSystem {
 public:
  explicit AudioSystem(int outputRate = 48000);
  // The application's sound (each application has its own mixer and sources), its clips from
  // the application's content folder.
  static AudioSystem& Of(Application& app);
  static AudioSystem& Of(const SceneObject& object) { return Of(Application::Of(object)); }

  Mixer& GetMixer() { return _mixer; }

  // While a device pulls samples the mixer runs in its thread; without one, Update moves the
  // voices on by the frame time so that sounds end when they would have ended.
  void SetDeviceActive(bool active) { _deviceActive = active; }
  bool DeviceActive() const { return _deviceActive; }
  void Update(float dt);

  // The record of calls; off by default. `limit` keeps the latest calls only.
  void SetRecording(bool on, std::size_t limit = 100000);
  bool Recording() const { return _recording; }
  void Record(AudioCall call);
  const std::vector<AudioCall>& Calls() const { return _calls; }
  void ClearCalls() { _calls.clear(); }

  // The content folder clips are looked up in first (none: only the search roots).
  void UseResources(std::shared_ptr<const Resources> resources) {
    _resources = std::move(resources);
  }
  // The clip at a resource path ("Music/Orbit LOOP"): looked up in the content folder, then
  // in the extra folders (generated content). None when there is no such sound.
  ClipPtr LoadClip(std::string_view resourcePath) const;
  void AddSearchRoot(std::filesystem::path root);
  const std::vector<std::filesystem::path>& SearchRoots() const { return _roots; }
  // Registers the folder of build-time generated sounds as an extra root of the content
  // folder (so every resource lookup, not only sound playback, finds them).
  static void RegisterGeneratedContent(Resources& resources);
  static std::filesystem::path GeneratedContentFolder();

 private:
  Mixer _mixer;
  bool _deviceActive = false;
  double _pendingFrames = 0;
  bool _recording = false;
  std::size_t _limit = 100000;
  std::vector<AudioCall> _calls;
  std::vector<std::filesystem::path> _roots;
  std::shared_ptr<const Resources> _resources;
};

// A sound source: a clip with pitch, volume and loop, played on the main voice, plus
// layered one-shots. Owned by whatever makes the sound (a scene-object behaviour, a view).
// Until it is bound to an application's audio system it keeps its settings and is silent.
class SoundSource {
 public:
  explicit SoundSource(std::string name, AudioSystem* system = nullptr);
  ~SoundSource();
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  // Gives the source its voice in that system (once; later calls do nothing).
  void Bind(AudioSystem& system);
  // The same for an application's system: a source that outlives its application stays
  // silent instead of reaching the freed system.
  void Bind(const std::shared_ptr<AudioSystem>& system);
  bool IsBound() const { return _system != nullptr; }

  void SetClip(ClipPtr clip) { _clip = std::move(clip); }
  const ClipPtr& Clip() const { return _clip; }
  void SetPitch(float pitch);
  float Pitch() const { return _pitch; }
  void SetVolume(float volume);
  float Volume() const { return _volume; }
  void SetLoop(bool loop);
  bool Loop() const { return _loop; }

  // Takes another source's clip, pitch, volume and loop without recording calls.
  void CopySettingsFrom(const SoundSource& other);

  // Plays the clip from its start, replacing what the main voice played.
  void Play();
  // Plays a clip once on top, at volumeScale times the source's volume.
  void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);
  // Stops the main voice and every one-shot.
  void Stop();
  bool IsPlaying() const;

 private:
  void Record(AudioAction action, const std::string& clip = {}, float volumeScale = 1.0f);

  // Live while the source has a voice: a system it was bound to by pointer, or the one it
  // holds weakly.
  AudioSystem* System() const;
  AudioSystem* _system = nullptr;
  std::weak_ptr<AudioSystem> _shared;
  bool _byShared = false;
  Mixer::SourceId _id{};
  std::string _name;
  ClipPtr _clip;
  float _pitch = 1;
  float _volume = 1;
  bool _loop = false;
};

}  // namespace sumfire::engine::audio
