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
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"

namespace sumfire::engine {
class Application;
}

namespace sumfire {

// One button of the interface as the file describes it.
struct UiButton {
  std::string name;
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;  // window pixels, origin top left
  bool interactable = false;
  float CenterX() const { return static_cast<float>(x) + static_cast<float>(width) * 0.5f; }
  float CenterY() const { return static_cast<float>(y) + static_cast<float>(height) * 0.5f; }
};

// What the file describes, as values (for in-process readers such as the autoplay bot).
struct UiState {
  std::string scene;
  std::vector<std::string> popups;  // top last
  std::vector<UiButton> buttons;
  // The first active button of that name, or null.
  const UiButton* Button(std::string_view name) const;
  const std::string& TopPopup() const;
};

class UiDump {
 public:
  // The interface now.
  static UiState Read(engine::Application& app);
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
