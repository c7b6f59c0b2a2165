#include "autoplay/tour_bot.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "autoplay/driver.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/input.hpp"
#include "scenes/scene_globals.hpp"

namespace sumfire::autoplay {

namespace {

class TourBot {
 public:
  explicit TourBot(Driver& driver) : _d(driver) {}

  int Run() {
    if (!_d.WaitForMenu()) return 1;
    Screen("MenuScene", _d.state);
    // Every button of the menu that opens a popup, opened and closed in turn.
    std::vector<std::string> openers;
    for (const UiButton& button : _d.state.buttons)
      if (button.interactable && button.name != "PlayButton") openers.push_back(button.name);
    for (const std::string& opener : openers) {
      if (!_d.WaitForMenu()) return 1;
      if (_d.Ready(opener) == nullptr) continue;  // hidden on this run (no service for it)
      if (!_d.TapAndWait(opener, [this] {
            return !_d.state.popups.empty() || _d.state.scene != SceneGlobals::MAIN_MENU;
          }))
        return 1;
      if (_d.state.scene != SceneGlobals::MAIN_MENU) {
        Screen(_d.state.scene, _d.state);
        if (!LeaveScene()) return 1;
        continue;
      }
      const std::string popup = _d.state.TopPopup();
      const UiState opened = _d.state;
      Screen(popup, opened);
      // Every switch flipped and flipped back.
      for (const UiButton& button : opened.buttons) {
        if (!button.name.ends_with("Toggle")) continue;
        if (!_d.TapAndWait(button.name, [] { return true; })) return 1;
        if (!_d.TapAndWait(button.name, [] { return true; })) return 1;
      }
      if (!Leave()) return 1;
    }
    json summary;
    summary["summary"] = true;
    summary["screens"] = _screens;
    _d.Print(summary);
    return 0;
  }

 private:
  void Screen(const std::string& name, const UiState& state) {
    json line;
    line["screen"] = name;
    line["buttons"] = std::count_if(state.buttons.begin(), state.buttons.end(),
                                    [](const UiButton& b) { return b.interactable; });
    _d.Print(line);
    ++_screens;
  }

  // Back to the menu from another scene: its back button (answering the question whether to
  // leave), or the Escape key when it has none.
  bool LeaveScene() {
    const double deadline = _d.Now() + _d.options.targetWaitSeconds;
    double nextTry = _d.Now() + 1.0;
    while (!_d.failed && _d.Now() < deadline && _d.Frame()) {
      if (_d.TapWhenDue()) continue;
      if (_d.state.scene == SceneGlobals::MAIN_MENU) return true;
      if (!_d.fresh || !_d.Wanted().empty() || _d.Now() < nextTry) continue;
      nextTry = _d.Now() + 2.0;
      bool found = false;
      for (const char* name : {"PositiveButton", "BackButton", "MainMenuButton", "HomeButton",
                               "MenuButton", "CloseButton"})
        if (_d.Ready(name) != nullptr) {
          _d.Want(name);
          found = true;
          break;
        }
      if (!found) _d.input.PressKey(engine::ui::Key::Escape, "Escape");
    }
    _d.Stuck(engine::Format("the scene '{0}' cannot be left", _d.state.scene));
    return false;
  }

  // Closes the popups: the close button where there is one, else the popup's own button,
  // a few times (a claim may open the next popup).
  bool Leave() {
    for (int attempt = 0; attempt < 4 && !_d.state.popups.empty(); ++attempt) {
      const char* chosen = nullptr;
      for (const char* name :
           {"CloseButton", "ContinueButton", "NegativeButton", "PositiveButton", "ClaimButton"})
        if (_d.Ready(name) != nullptr) {
          chosen = name;
          break;
        }
      if (chosen == nullptr) break;
      const std::string top = _d.state.TopPopup();
      const std::size_t depth = _d.state.popups.size();
      const std::string text = _d.Ready(chosen)->text;
      if (!_d.TapAndWait(chosen, [this, top, depth, chosen, text] {
            const UiButton* button = _d.state.Button(chosen);
            return _d.state.popups.size() != depth || _d.state.TopPopup() != top ||
                   (button != nullptr && button->text != text);
          }))
        return false;
    }
    if (_d.state.popups.empty()) return true;
    _d.Stuck(engine::Format("the screen '{0}' cannot be left", _d.state.TopPopup()));
    return false;
  }

  Driver& _d;
  int _screens = 0;
};

}  // namespace

int PlayTour(Driver& driver) {
  return TourBot(driver).Run();
}

}  // namespace sumfire::autoplay
