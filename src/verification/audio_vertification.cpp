/*
 * Tries to load the clip behind each audio path it is given and fails if one cannot be loaded. Run
 * without arguments takes the marked constants and passes them to the other Run, which wraps
 * AudioResources as a step of the shared verification.
 */
#include "audio/audio_globals.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "framework/core/session_settings.hpp"
#include "verification/vertifier.hpp"

namespace sumfire::verification {

bool AudioVertification::Run() {
  return Run(MarkedConstants<AudioResourcePathAttribute>::All());
}

bool AudioVertification::Run(const Constants& audioPaths) {
  // The step holds audioPaths by reference, so it is valid only while this call lasts.
  return Vertifier::GenericVerification(
      TEST_NAME, {{"Audio Resources", [&] { return AudioResources(audioPaths); }}});
}

Vertifier::TestResult AudioVertification::AudioResources(const Constants& audioPaths) {
  bool succeeded = true;
  std::string message;
  // Clips are looked up as the game does: the content folder, then the sounds rendered at build
  // time.
  engine::audio::AudioSystem system;
  system.UseResources(SessionSettings::SharedContent());
  for (const auto& constant : audioPaths) {
    if (!system.LoadClip(constant.Value)) {
      succeeded = false;
      // A later failure replaces this message, so the result names the last clip that failed.
      message = "No AudioClip found for field " + constant.Field + " at path '" + constant.Value +
                "' inside the resource folders";
      continue;
    }
    engine::Log::Info(engine::Format("<color='green'>Const {0} validated</color>", constant.Field));
  }
  return {succeeded, message};
}

}  // namespace sumfire::verification
