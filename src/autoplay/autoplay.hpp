#pragma once
// The autoplay bot: plays the game the way a player does. It reads the interface (the scene,
// the popup stack, the buttons with their names, texts and rectangles, the question on the
// answer field) and taps buttons through the engine's input, after a short seeded, human-like
// delay. It never calls the game's models to act; it reads the player's data only to report
// the currency and rank after each level.
//
// Output: one JSON object per finished level (or match, or screen) on its own line, then a
// summary line. Exit code 0 when everything asked for was played, 1 when the game got stuck
// (a message on the log names the scene, the popup stack and the last button looked for).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace sumfire::engine {
class Application;
namespace ui {
class InputSystem;
}
}  // namespace sumfire::engine

namespace sumfire::autoplay {

enum class Mode { Campaign, Versus, Tour };

struct AutoplayOptions {
  Mode mode = Mode::Campaign;
  int count = 1;              // levels or matches
  double accuracy = 0.9;      // chance of tapping the right answer
  double accuracy2 = 0.9;     // the second player's, in versus
  bool claim = false;         // claim completed quests instead of closing their popups
  bool doubleReward = false;  // watch the rewarded ad that doubles a victory's reward
  bool buy = false;           // buy and use the cheapest affordable power-up
  std::uint64_t seed = 0;
  double frameSeconds = 1.0 / 60.0;
  double stuckSeconds = 600;       // no level finished for this long: stuck
  double targetWaitSeconds = 120;  // a button looked for that does not come: stuck
  // The tour calls this with the name of each screen it looks at (a picture may be taken).
  std::function<void(const std::string& screen)> onScreen;
};

// Parses "campaign", "versus" or "tour"; false for anything else.
bool ParseMode(const std::string& text, Mode& mode);

// Drives the application from the scene it has loaded until the run is done or stuck, one
// frame of `frameSeconds` engine time at a time. Returns the process exit code.
int RunAutoplay(engine::Application& app, engine::ui::InputSystem& input,
                const AutoplayOptions& options, std::ostream& out);

// The answer of a question as the answer field shows it ("7 × 3= ?", "12 ÷ 4 = ?"), in the
// form the answer buttons show it; empty when the text is not a question.
std::string AnswerOf(const std::string& question);

}  // namespace sumfire::autoplay
