#pragma once
// A sound source on a scene object: the behaviour form of SoundSource. Its settings are
// copied with template copies (the copy gets a source of its own, in the copy's application).
// It falls silent when its object is disabled or destroyed.

#include <memory>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/core/behaviour.hpp"

namespace sumfire::engine::audio {

class AudioSource : public Behaviour {
 public:
  AudioSource();
  explicit AudioSource(std::string name);
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  SoundSource& Source() { return *_source; }
  const SoundSource& Source() const { return *_source; }

  void SetClip(ClipPtr clip) { _source->SetClip(std::move(clip)); }
  const ClipPtr& Clip() const { return _source->Clip(); }
  void SetPitch(float pitch) { _source->SetPitch(pitch); }
  float Pitch() const { return _source->Pitch(); }
  void SetVolume(float volume) { _source->SetVolume(volume); }
  float Volume() const { return _source->Volume(); }
  void SetLoop(bool loop) { _source->SetLoop(loop); }
  bool Loop() const { return _source->Loop(); }
  // Start the clip when the behaviour first starts (like a scene's authored speech).
  bool PlayOnStart() const { return _playOnStart; }
  void SetPlayOnStart(bool on) { _playOnStart = on; }

  // Plays only while active and enabled.
  void Play();
  void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);
  void Stop() { _source->Stop(); }
  bool IsPlaying() const { return _source->IsPlaying(); }

 protected:
  // Binds the source to its application's audio system (a free template stays silent).
  void OnCreated() override;
  void OnStart() override;
  void OnDisabled() override { _source->Stop(); }
  void OnDestroyed() override { _source->Stop(); }

 private:
  std::unique_ptr<SoundSource> _source;
  bool _playOnStart = false;
};

}  // namespace sumfire::engine::audio
