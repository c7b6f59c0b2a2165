#pragma once
// A software mixer with resampling voices. Each source has a pitch (playback speed: 2 plays
// an octave higher and twice as fast) and a volume; it plays one main voice (replaced by
// every Play, optionally looping) and any number of one-shot voices layered on top, which
// share the source's pitch and volume. Stopping a source silences all of its voices.
//
// The audio device thread calls Mix; everything else runs on the main thread. A mutex guards
// the voices. Without a device, Advance moves the voices on in time without producing sound,
// so that what is "playing" stays the same as with a device.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/clip.hpp"

namespace sumfire::engine::audio {

class Mixer {
 public:
  using SourceId = std::uint32_t;

  explicit Mixer(int outputRate = 48000);

  int OutputRate() const { return _outputRate; }

  SourceId CreateSource();
  void DestroySource(SourceId source);
  void SetSourceParams(SourceId source, float pitch, float volume);
  void SetLoop(SourceId source, bool loop);
  void PlayMain(SourceId source, ClipPtr clip, bool loop);
  void PlayOneShot(SourceId source, ClipPtr clip, float volumeScale);
  void Stop(SourceId source);
  // Some voice of the source still sounds.
  bool IsPlaying(SourceId source) const;
  bool IsMainPlaying(SourceId source) const;
  std::size_t VoiceCount() const;

  void SetMasterVolume(float volume);

  // Writes `frames` interleaved stereo frames.
  void Mix(float* stereo, std::size_t frames);
  // Moves every voice on by `frames` output frames, producing nothing.
  void Advance(std::size_t frames);

 private:
  struct Voice {
    ClipPtr clip;
    double position = 0;  // in clip frames
    float volumeScale = 1;
    bool loop = false;
    bool oneShot = false;
  };
  struct Source {
    float pitch = 1;
    float volume = 1;
    std::vector<Voice> voices;
  };
  void Run(float* stereo, std::size_t frames);

  int _outputRate;
  float _master = 1;
  SourceId _nextId = 1;
  std::unordered_map<SourceId, Source> _sources;
  mutable std::mutex _mutex;
};

}  // namespace sumfire::engine::audio
