#pragma once
// What can be asked to make a sound: the scene's audio manager, and entities through their
// audio request component.

#include <functional>
#include <string>

#include "engine/core/event.hpp"

namespace sumfire {

// (path, station, volumeScale, pitchScale)
using AudioHandler = std::function<void(const std::string&, int, float, float)>;
// (station)
using AudioStationHandler = std::function<void(int)>;

using AudioEvent = engine::Event<const std::string&, int, float, float>;
using AudioStationEvent = engine::Event<int>;

class IAudioPlayer {
 public:
  virtual ~IAudioPlayer() = default;
  // Add and remove handlers through the events.
  virtual AudioEvent& PlayAudioEvent() = 0;
  virtual AudioEvent& PlaySoloAudioEvent() = 0;
  virtual AudioStationEvent& StopAudioEvent() = 0;
  virtual void PlayAudio(const std::string& path, int station, float volumeScale = 1.0f,
                         float pitchScale = 1.0f) = 0;
  virtual void PlaySoloAudio(const std::string& path, int station, float volumeScale = 1.0f,
                             float pitchScale = 1.0f) = 0;
  virtual void StopAudio() = 0;
  virtual void StopAudio(int station) = 0;
};

}  // namespace sumfire
