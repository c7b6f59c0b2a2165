/*
 * Forwards playback to an owned SoundSource, which OnCreated binds to the application's audio
 * system before OnStart may play it.
 */
#include "engine/audio/audio_source.hpp"

namespace sumfire::engine::audio {

AudioSource::AudioSource() : AudioSource(std::string("Sound source")) {}

AudioSource::AudioSource(std::string name)
    : _source(std::make_unique<SoundSource>(std::move(name))) {}

// The copy gets its own SoundSource under the same name; nothing is bound here, since binding
// happens in OnCreated.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      _source(std::make_unique<SoundSource>(other._source->Name())),
      _playOnStart(other._playOnStart) {
  _source->CopySettingsFrom(*other._source);
}

AudioSource::~AudioSource() = default;

void AudioSource::Play() {
  // A request made while inactive is dropped, not remembered for later enabling.
  if (!IsActiveAndEnabled()) return;
  _source->Play();
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale) {
  if (!IsActiveAndEnabled()) return;
  _source->PlayOneShot(std::move(clip), volumeScale);
}

void AudioSource::OnCreated() {
  if (Application* app = App()) {
    // Must come before the SharedService call, which fetches the system created here.
    AudioSystem::Of(*app);  // made on first use
    _source->Bind(app->SharedService<AudioSystem>());
  }
}

void AudioSource::OnStart() {
  if (_playOnStart) Play();
}

}  // namespace sumfire::engine::audio
