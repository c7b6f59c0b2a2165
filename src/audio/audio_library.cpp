#include "audio/audio_library.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"

namespace sumfire {

std::unordered_map<std::string, engine::audio::ClipPtr>& AudioLibrary::Clips() {
  static std::unordered_map<std::string, engine::audio::ClipPtr> clips;
  return clips;
}

std::unordered_set<std::string>& AudioLibrary::Missing() {
  static std::unordered_set<std::string> missing;
  return missing;
}

engine::audio::ClipPtr AudioLibrary::GetAudioClip(engine::audio::AudioSystem& system,
                                                  const std::string& resourcePath) {
  auto& clips = Clips();
  if (auto it = clips.find(resourcePath); it != clips.end()) return it->second;
  // A miss is remembered for the run: no disk look-up on every shot of a missing sound.
  if (Missing().count(resourcePath) != 0) return nullptr;
  auto clip = system.LoadClip(resourcePath);
  if (!clip) {
    // Once per path; the caller plays nothing (a missing sound must not stop a shot).
    Missing().insert(resourcePath);
    engine::Log::Error("No Clip found at path Resources/ " + resourcePath);
    return nullptr;
  }
  clips.emplace(resourcePath, clip);
  return clip;
}

void AudioLibrary::Clear() {
  Clips().clear();
  Missing().clear();
}

std::size_t AudioLibrary::CachedCount() {
  return Clips().size();
}

}  // namespace sumfire
