/*
 * Opens a stereo float device at the mixer's rate, from which SDL's audio thread calls Pull for
 * more sound. A failure is logged and leaves the device number at 0, without an exception. The
 * AudioSystem must outlive this object, since the callback holds a bare pointer to it.
 */
#include "engine/sdl/sdl_audio_device.hpp"

#include <SDL.h>

#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"

namespace sumfire::engine::sdl {
namespace {
void Pull(void* user, Uint8* stream, int bytes) {
  auto* system = static_cast<audio::AudioSystem*>(user);
  // SDL counts bytes, the mixer frames of two floats: 8192 bytes are 1024 frames.
  system->GetMixer().Mix(reinterpret_cast<float*>(stream),
                         static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}
}  // namespace

SdlAudioDevice::SdlAudioDevice(audio::AudioSystem& system) : _system(system) {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("No sound: ") + SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = system.GetMixer().OutputRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Pull;
  want.userdata = &system;
  SDL_AudioSpec have{};
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (_device == 0) {
    Log::Info(std::string("No sound device; playing silently: ") + SDL_GetError());
    return;
  }
  if (have.freq != want.freq) {
    // The mixer's rate is fixed at start; a device at another rate is not used.
    Log::Info("The sound device runs at another rate; playing silently");
    SDL_CloseAudioDevice(_device);
    _device = 0;
    return;
  }
  // The device opens paused, so the system knows of it before the first callback.
  system.SetDeviceActive(true);
  SDL_PauseAudioDevice(_device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  if (_device != 0) {
    // Closing ends the callbacks before the system hears that the device is gone.
    SDL_CloseAudioDevice(_device);
    _system.SetDeviceActive(false);
  }
}

}  // namespace sumfire::engine::sdl
