#pragma once
// The sound requests of an entity (enemies, the gun): every operation only raises its event;
// the scene's audio manager listens while the component is enabled.

#include "audio/audio_player.hpp"
#include "framework/core/base_model_component.hpp"

namespace sumfire {

class AudioReqComp : public BaseModelComponent, public IAudioPlayer {
 public:
  AudioReqComp() = default;

  AudioEvent& PlayAudioEvent() override { return _playAudioEvent; }
  AudioEvent& PlaySoloAudioEvent() override { return _playSoloAudioEvent; }
  AudioStationEvent& StopAudioEvent() override { return _stopAudioEvent; }
  engine::Event<>& StopAllAudioEvent() { return _stopAllAudioEvent; }

  void PlayAudio(const std::string& path, int station, float volumeScale = 1.0f,
                 float pitchScale = 1.0f) override {
    _playAudioEvent.Raise(path, station, volumeScale, pitchScale);
  }
  void PlaySoloAudio(const std::string& path, int station, float volumeScale = 1.0f,
                     float pitchScale = 1.0f) override {
    _playSoloAudioEvent.Raise(path, station, volumeScale, pitchScale);
  }
  void StopAudio(int station) override { _stopAudioEvent.Raise(station); }
  void StopAudio() override { _stopAllAudioEvent.Raise(); }

 private:
  engine::EventSource<const std::string&, int, float, float> _playAudioEvent;
  engine::EventSource<const std::string&, int, float, float> _playSoloAudioEvent;
  engine::EventSource<int> _stopAudioEvent;
  engine::EventSource<> _stopAllAudioEvent;
};

}  // namespace sumfire
