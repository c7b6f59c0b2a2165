#pragma once
// A decoded sound: interleaved float samples (mono or stereo) at the file's own rate.
// Clips are immutable once loaded and shared by everything that plays them.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sumfire::engine::audio {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  // Decodes a WAV, OGG or FLAC file; none (and a warning) when it cannot be read.
  static std::shared_ptr<const AudioClip> LoadFile(const std::filesystem::path& file,
                                                   std::string name);

  const std::string& Name() const { return _name; }
  int SampleRate() const { return _sampleRate; }
  int Channels() const { return _channels; }
  std::size_t Frames() const { return _samples.size() / static_cast<std::size_t>(_channels); }
  float Seconds() const { return static_cast<float>(Frames()) / static_cast<float>(_sampleRate); }
  // Sample of a channel at a frame (the channel is clamped to what the clip has).
  float Sample(std::size_t frame, int channel) const {
    const int c = channel < _channels ? channel : _channels - 1;
    return _samples[frame * static_cast<std::size_t>(_channels) + static_cast<std::size_t>(c)];
  }

 private:
  std::string _name;
  int _sampleRate;
  int _channels;
  std::vector<float> _samples;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace sumfire::engine::audio
