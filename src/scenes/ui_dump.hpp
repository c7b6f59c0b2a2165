#pragma once
// The state of the interface as a JSON file, for tests that drive the real game from outside:
//   {"scene": name, "frame": n, "popups": [ids, top last],
//    "buttons": [{"name", "text", "rect": [x, y, w, h], "interactable"}]}
// Rectangles are in window pixels, origin top left. A button is interactable when a tap at
// its centre would click it now (nothing above it, no disabled group, no fading overlay).
// The file is replaced atomically whenever the scene, the popup stack or the buttons change.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/event.hpp"

namespace sumfire::engine {
class Application;
}

namespace sumfire {

class UiDump {
 public:
  // The JSON text of the application's interface now.
  static std::string Describe(engine::Application& app);
  // The part of Describe that decides whether the file is rewritten (all but the frame).
  static std::string Signature(engine::Application& app);
  // Writes the file after every frame in which the interface changed, while the token lives.
  [[nodiscard]] static engine::Subscription Attach(engine::Application& app,
                                                   std::filesystem::path file);
  // Replaces the file in one step (a temporary file renamed over it). False on failure.
  static bool WriteAtomically(const std::filesystem::path& file, const std::string& text);
};

}  // namespace sumfire
