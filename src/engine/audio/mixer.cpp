/*
 * Mixes the voices of all sources into one stereo stream, resampling each clip to the output rate.
 * Control calls change the voice lists, and Mix or Advance then moves the voices through Run,
 * which also removes those that have ended. The public calls that touch sources or voices take the
 * mutex themselves; Run does not, so its caller must hold it. Calls that name an unknown source do
 * nothing or return false.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sumfire::engine::audio {

// Run divides by the rate, so a zero or negative one is replaced by 48000.
Mixer::Mixer(int outputRate) : _outputRate(outputRate > 0 ? outputRate : 48000) {}

Mixer::SourceId Mixer::CreateSource() {
  std::lock_guard lock(_mutex);
  // Ids start at 1, so the 0 held by a SoundSource before binding names no source.
  const SourceId id = _nextId++;
  _sources.emplace(id, Source{});
  return id;
}

void Mixer::DestroySource(SourceId source) {
  std::vector<Voice> dropped;  // clips are released outside the lock
  std::lock_guard lock(_mutex);
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  dropped = std::move(it->second.voices);
  _sources.erase(it);
}

void Mixer::SetSourceParams(SourceId source, float pitch, float volume) {
  std::lock_guard lock(_mutex);
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  // A negative pitch would move a position below zero, where it can no longer serve as a frame
  // index.
  it->second.pitch = std::max(0.0f, pitch);
  it->second.volume = std::max(0.0f, volume);
}

void Mixer::SetLoop(SourceId source, bool loop) {
  std::lock_guard lock(_mutex);
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  // One-shots never loop. A main voice whose loop is switched off plays on to the clip's end and
  // is then removed.
  for (auto& voice : it->second.voices)
    if (!voice.oneShot) voice.loop = loop;
}

void Mixer::PlayMain(SourceId source, ClipPtr clip, bool loop) {
  std::lock_guard lock(_mutex);
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  auto& voices = it->second.voices;
  std::erase_if(voices, [](const Voice& v) { return !v.oneShot; });
  if (clip && clip->Frames() > 0) voices.push_back(Voice{std::move(clip), 0.0, 1.0f, loop, false});
}

void Mixer::PlayOneShot(SourceId source, ClipPtr clip, float volumeScale) {
  // Run uses each voice's clip without a check, so null and empty clips are kept out of the lists.
  if (!clip || clip->Frames() == 0) return;
  std::lock_guard lock(_mutex);
  auto it = _sources.find(source);
  if (it == _sources.end()) return;
  it->second.voices.push_back(
      Voice{std::move(clip), 0.0, std::max(0.0f, volumeScale), false, true});
}

void Mixer::Stop(SourceId source) {
  // Declared before the lock, so it is destroyed after the unlock and the clips are released
  // without holding up the audio thread.
  std::vector<Voice> dropped;
  std::lock_guard lock(_mutex);
  auto it = _sources.find(source);
  if (it != _sources.end()) dropped.swap(it->second.voices);
}

// Ended voices leave the list in Run, so the answer is as of the last Mix or Advance.
bool Mixer::IsPlaying(SourceId source) const {
  std::lock_guard lock(_mutex);
  auto it = _sources.find(source);
  return it != _sources.end() && !it->second.voices.empty();
}

bool Mixer::IsMainPlaying(SourceId source) const {
  std::lock_guard lock(_mutex);
  auto it = _sources.find(source);
  if (it == _sources.end()) return false;
  return std::any_of(it->second.voices.begin(), it->second.voices.end(),
                     [](const Voice& v) { return !v.oneShot; });
}

std::size_t Mixer::VoiceCount() const {
  std::lock_guard lock(_mutex);
  std::size_t n = 0;
  for (const auto& [id, source] : _sources) n += source.voices.size();
  return n;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(_mutex);
  _master = std::max(0.0f, volume);
}

void Mixer::Mix(float* stereo, std::size_t frames) {
  std::memset(stereo, 0, frames * 2 * sizeof(float));
  std::lock_guard lock(_mutex);
  Run(stereo, frames);
  // Clamped after all voices are summed: two voices at 0.8 and 0.7 add up to 1.5 and come out as
  // 1.
  for (std::size_t i = 0; i < frames * 2; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

void Mixer::Advance(std::size_t frames) {
  std::lock_guard lock(_mutex);
  Run(nullptr, frames);
}

void Mixer::Run(float* stereo, std::size_t frames) {
  for (auto& [id, source] : _sources) {
    for (auto& voice : source.voices) {
      const AudioClip& clip = *voice.clip;
      const double length = static_cast<double>(clip.Frames());
      // Clip frames to move per output frame. A 44100 Hz clip at pitch 1 on a 48000 Hz output
      // moves 0.91875, and at pitch 2 twice that.
      const double step = static_cast<double>(source.pitch) * clip.SampleRate() / _outputRate;
      // Silent voices skip the sample loop but still move on, so a muted sound ends at the same
      // time as an audible one.
      if (stereo == nullptr || source.volume * voice.volumeScale * _master <= 0.0f) {
        voice.position += step * static_cast<double>(frames);
        if (voice.loop && length > 0) voice.position = std::fmod(voice.position, length);
        continue;
      }
      const float gain = source.volume * voice.volumeScale * _master;
      for (std::size_t f = 0; f < frames; ++f) {
        if (voice.position >= length) {
          if (!voice.loop) break;
          // The remainder is kept, so the loop stays in time: position 10.5 in a clip of 10 frames
          // goes on at 0.5.
          voice.position = std::fmod(voice.position, length);
        }
        const auto i0 = static_cast<std::size_t>(voice.position);
        std::size_t i1 = i0 + 1;
        // The frame after the last is the first one for a loop, which joins the ends smoothly;
        // otherwise the last frame is repeated.
        if (i1 >= clip.Frames()) i1 = voice.loop ? 0 : i0;
        const float frac = static_cast<float>(voice.position - static_cast<double>(i0));
        for (int c = 0; c < 2; ++c) {
          const float a = clip.Sample(i0, c);
          const float b = clip.Sample(i1, c);
          // Linear interpolation between the two frames: at position 2.25 with a = 0.4 and b = 0.8
          // the sample is 0.5 before gain. A mono clip gives the same sample to both sides.
          stereo[f * 2 + static_cast<std::size_t>(c)] += (a + (b - a) * frac) * gain;
        }
        voice.position += step;
      }
    }
    // Removal waits until the loop over the voices is done, since erasing inside it would
    // invalidate the iteration. At pitch 0 a voice does not move, so it never ends by itself.
    std::erase_if(source.voices, [](const Voice& v) {
      return !v.loop && v.position >= static_cast<double>(v.clip->Frames());
    });
  }
}

}  // namespace sumfire::engine::audio
