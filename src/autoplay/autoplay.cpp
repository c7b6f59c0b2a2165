#include "autoplay/autoplay.hpp"

#include "autoplay/campaign_bot.hpp"
#include "autoplay/driver.hpp"
#include "autoplay/tour_bot.hpp"
#include "engine/core/format.hpp"
#include "scenes/scene_globals.hpp"

namespace sumfire::autoplay {

namespace {

// A mode the bot cannot play yet: waits for the menu and its entry, then reports stuck.
int NeedsMenuEntry(Driver& driver, const char* what, const char* button) {
  const double deadline = driver.Now() + driver.options.targetWaitSeconds;
  while (driver.Now() < deadline) {
    if (!driver.Frame()) break;
    if (driver.state.scene == SceneGlobals::MAIN_MENU && driver.Ready(button) != nullptr) {
      driver.Stuck(engine::Format("the bot cannot play {0} yet", what));
      return 1;
    }
  }
  driver.Want(button);
  driver.Stuck(engine::Format("the menu offers no '{0}' button for {1}", button, what));
  return 1;
}

}  // namespace

bool ParseMode(const std::string& text, Mode& mode) {
  if (text == "campaign")
    mode = Mode::Campaign;
  else if (text == "versus")
    mode = Mode::Versus;
  else if (text == "tour")
    mode = Mode::Tour;
  else
    return false;
  return true;
}

// Each mode is one player function over the shared driver (driver.hpp).
int RunAutoplay(engine::Application& app, engine::ui::InputSystem& input,
                const AutoplayOptions& options, std::ostream& out) {
  Driver driver(app, input, options, out);
  switch (options.mode) {
    case Mode::Campaign:
      return PlayCampaign(driver);
    case Mode::Versus:
      return NeedsMenuEntry(driver, "versus", "VersusButton");
    case Mode::Tour:
      return PlayTour(driver);
  }
  return 1;
}

}  // namespace sumfire::autoplay
