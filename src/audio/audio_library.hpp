#pragma once
// The clip cache of the whole run: a sound is loaded from its resource path on first use and
// shared by every scene afterwards.

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/audio_system.hpp"
#include "engine/audio/clip.hpp"

namespace sumfire {

class AudioLibrary {
 public:
  // The cached clip, or the one loaded now. A path without a sound resource is logged once as
  // an error, "No Clip found at path Resources/ " + path, and gives none (nothing plays); the
  // miss is remembered until Clear, so later requests do not look on disk again.
  static engine::audio::ClipPtr GetAudioClip(engine::audio::AudioSystem& system,
                                             const std::string& resourcePath);
  // Forgets every clip and every miss (tests; a content reload).
  static void Clear();
  static std::size_t CachedCount();

 private:
  static std::unordered_map<std::string, engine::audio::ClipPtr>& Clips();
  static std::unordered_set<std::string>& Missing();
};

}  // namespace sumfire
