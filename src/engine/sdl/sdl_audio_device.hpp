#pragma once
// The sound card: an SDL audio device that pulls float stereo from the engine's mixer in its
// own thread. When no device can be opened (no sound card, CI) the game stays silent and the
// mixer keeps time from the frame loop instead.

#include <cstdint>

namespace sumfire::engine::audio {
class AudioSystem;
}

namespace sumfire::engine::sdl {

class SdlAudioDevice {
 public:
  explicit SdlAudioDevice(audio::AudioSystem& system);
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  bool IsOpen() const { return _device != 0; }

 private:
  audio::AudioSystem& _system;
  std::uint32_t _device = 0;
};

}  // namespace sumfire::engine::sdl
