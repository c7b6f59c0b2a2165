/*
 * Turns sound files into clips of interleaved float samples by way of libsndfile. LoadFile reports
 * an unreadable file with a warning and a null pointer, while the constructor throws on a layout
 * that the accessors could not index.
 */
#include "engine/audio/clip.hpp"

#include <sndfile.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.hpp"

namespace sumfire::engine::audio {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : _name(std::move(name)),
      _sampleRate(sampleRate),
      _channels(channels),
      _samples(std::move(samples)) {
  // Frames divides by the channel count and Seconds by the rate, so neither may be zero.
  if (_sampleRate <= 0 || _channels < 1 || _channels > 2)
    throw std::invalid_argument("A clip needs a positive rate and one or two channels");
  if (_samples.size() % static_cast<std::size_t>(_channels) != 0)
    throw std::invalid_argument("A clip's samples must fill whole frames");
}

ClipPtr AudioClip::LoadFile(const std::filesystem::path& file, std::string name) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &info);
  if (sf == nullptr) {
    // The handle is null here, and for a null handle libsndfile gives the error of the last failed
    // open.
    Log::Warning("Cannot read sound file " + file.string() + ": " + sf_strerror(nullptr));
    return nullptr;
  }
  // Closes the file on every way out, including an exception from the allocations below.
  struct Closer {
    SNDFILE* f;
    ~Closer() { sf_close(f); }
  } closer{sf};
  if (info.channels < 1 || info.samplerate <= 0 || info.frames < 0) {
    Log::Warning("Sound file " + file.string() + " has no usable audio");
    return nullptr;
  }
  std::vector<float> raw(static_cast<std::size_t>(info.frames) *
                         static_cast<std::size_t>(info.channels));
  const sf_count_t read = sf_readf_float(sf, raw.data(), info.frames);
  // The count actually read sets the clip's length, so a file that ends early gives a shorter
  // clip, without a silent tail. A negative count becomes 0.
  const std::size_t frames = static_cast<std::size_t>(std::max<sf_count_t>(read, 0));
  // Channels past the second are dropped, not mixed in. With six channels, frame 1 channel 1 is
  // read from raw[7] and written to samples[3].
  const int outChannels = std::min(info.channels, 2);
  std::vector<float> samples(frames * static_cast<std::size_t>(outChannels));
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < outChannels; ++c)
      samples[f * static_cast<std::size_t>(outChannels) + static_cast<std::size_t>(c)] =
          raw[f * static_cast<std::size_t>(info.channels) + static_cast<std::size_t>(c)];
  return std::make_shared<AudioClip>(std::move(name), info.samplerate, outChannels,
                                     std::move(samples));
}

}  // namespace sumfire::engine::audio
