/*
 * Turns a mode's name into a Mode and runs that mode's player over a Driver made for the one run,
 * so taps, timings and the failed flag start afresh.
 */
#include "autoplay/autoplay.hpp"

#include "autoplay/campaign_bot.hpp"
#include "autoplay/driver.hpp"
#include "autoplay/tour_bot.hpp"
#include "autoplay/versus_bot.hpp"

namespace sumfire::autoplay {

// The match is exact, and on false the mode keeps the caller's value.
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
      return PlayVersus(driver);
    case Mode::Tour:
      return PlayTour(driver);
  }
  // Only a value outside the enumeration gets here.
  return 1;
}

}  // namespace sumfire::autoplay
