#include "autoplay/tour_bot.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "autoplay/driver.hpp"
#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input.hpp"
#include "scenes/scene_globals.hpp"

namespace sumfire::autoplay {

namespace {

// The name the tour signs in with on the local game service.
constexpr const char* kProfileName = "Tour";
// Languages (or question packs) stepped through before the tour gives up finding the first
// one again.
constexpr int kMaxChoices = 16;
// How long a scene may show no button to leave it before the tour presses Escape.
constexpr double kEscapeAfterSeconds = 10;
// How long a scene that has just opened is given to show a button before it is looked at.
constexpr double kSettleSeconds = 5;
// What sharing shows once its quest is done: a toast over the menu.
constexpr const char* kShareToast = "ShareToast";

class TourBot {
 public:
  explicit TourBot(Driver& driver) : _d(driver) {}

  int Run() {
    if (!_d.WaitForMenu()) return 1;
    Screen("MenuScene");
    // Every button of the menu in turn (Play last: it leaves for a level).
    std::vector<std::string> openers;
    for (const UiButton& button : _d.state.buttons)
      if (button.interactable && button.name != "PlayButton") openers.push_back(button.name);
    for (const std::string& opener : openers) {
      if (!_d.WaitForMenu()) return 1;
      if (_d.Ready(opener) == nullptr) continue;  // hidden on this run (no service for it)
      if (!_d.TapAndWait(opener, [this] {
            return !_d.state.popups.empty() || _d.state.scene != SceneGlobals::MAIN_MENU ||
                   Shown(kShareToast);
          }))
        return 1;
      if (_d.state.popups.empty() && _d.state.scene == SceneGlobals::MAIN_MENU) {
        Screen(kShareToast);  // sharing again only says that the text was copied
        continue;
      }
      if (_d.state.scene != SceneGlobals::MAIN_MENU) {
        Settle();
        Screen(_d.state.scene);
        if (!VisitScene() || !LeaveScene()) return 1;
        continue;
      }
      Screen(_d.state.TopPopup());
      if (!VisitPopup() || !LeaveTo(0)) return 1;
    }
    if (!_d.WaitForMenu() || !VisitLevel()) return 1;
    json summary;
    summary["summary"] = true;
    summary["screens"] = _screens;
    summary["languages"] = _languages;
    summary["packs"] = _packs;
    summary["overflowing_texts"] = _overflows;
    _d.Print(summary);
    return 0;
  }

 private:
  // One line for the screen on top now, and its picture when the run takes them.
  void Screen(const std::string& name) {
    json line;
    line["screen"] = name;
    line["buttons"] = std::count_if(_d.state.buttons.begin(), _d.state.buttons.end(),
                                    [](const UiButton& b) { return b.interactable; });
    _d.Print(line);
    ++_screens;
    Picture(name);
  }

  // An active object of that name in the scene (a toast that is not a popup).
  bool Shown(const char* object) const {
    engine::Scene* scene = _d.app.ActiveScene();
    engine::SceneObject* found = scene != nullptr ? scene->FindByName(object) : nullptr;
    return found != nullptr && found->ActiveInHierarchy();
  }

  // The text an active object of that name shows, or empty.
  std::string ShownText(const std::string& object) const {
    engine::Scene* scene = _d.app.ActiveScene();
    engine::ui::Text* text = scene != nullptr ? TextOf(*scene, object) : nullptr;
    return text != nullptr ? text->PlainText() : std::string();
  }

  // The text the answer field asks now ("7 × 3 = ?"), or empty.
  std::string Question() const { return ShownText("Question"); }

  void Picture(const std::string& name) {
    std::string buttons;
    for (const UiButton& button : _d.state.buttons)
      if (button.interactable) buttons += engine::Format(" {0} '{1}'", button.name, button.text);
    engine::Log::Info(engine::Format("[Autoplay]: screen {0}:{1}", name, buttons));
    if (_d.options.onScreen) _d.options.onScreen(name);
    CheckTexts(name);
  }

  // Texts that need more room than their box gives them: a line wider than the box, or
  // wrapped lines that reach more than 40% of a line out of it. (A single line may sit in a
  // box lower than its line spacing, and two lines may use a little of the padding around
  // their box: that is how labels are drawn.)
  void CheckTexts(const std::string& screen) {
    engine::Scene* scene = _d.app.ActiveScene();
    if (scene == nullptr) return;
    for (engine::ui::Text* text : scene->FindComponents<engine::ui::Text>()) {
      if (!text->IsActiveAndEnabled() || text->GetColor().a <= 0) continue;
      const std::string plain = text->PlainText();
      if (plain.empty()) continue;
      const engine::ui::Text::Fit fit = text->LaidOut();
      if (fit.box.x <= 0 || fit.box.y <= 0) continue;
      // Wrapping adds up the words' widths; the line drawn whole may come out up to ~2% wider.
      const bool tooWide = fit.text.x > fit.box.x * 1.02f + 2;
      const bool tooHigh = fit.lines > 1 && fit.text.y > fit.box.y + fit.lineHeight * 0.4f;
      if (!tooWide && !tooHigh) continue;
      const std::string entry =
          engine::Format("{0}: {1} '{2}'", screen, text->Object().Name(), plain);
      if (std::find(_overflows.begin(), _overflows.end(), entry) != _overflows.end()) continue;
      _overflows.push_back(entry);
      engine::Log::Warning(engine::Format(
          "[Autoplay]: the text does not fit its box on {0}: needs {1} x {2} in {3} x {4}", entry,
          std::lround(fit.text.x), std::lround(fit.text.y), std::lround(fit.box.x),
          std::lround(fit.box.y)));
    }
  }

  // The texts of every button but one (what a language switch must change).
  std::string TextsBut(const std::string& name) const {
    std::string texts;
    for (const UiButton& button : _d.state.buttons)
      if (button.name != name) texts += button.text + "|";
    return texts;
  }

  std::string TextOfButton(const std::string& name) const {
    const UiButton* button = _d.state.Button(name);
    return button != nullptr ? button->text : std::string();
  }

  // Taps the button and waits for a popup over the one on top now; records and leaves it.
  // With `nth`, the nth tappable button of that name; with `visit`, what the popup offers is
  // tried before it is left.
  bool OpenAndLeave(const std::string& button, int nth = 0, bool visit = false) {
    if (_d.Ready(button, nth) == nullptr) return true;
    const std::size_t depth = _d.state.popups.size();
    const std::string scene = _d.state.scene;
    if (!_d.TapAndWait(
            button,
            [this, depth, scene] {
              return _d.state.popups.size() > depth || _d.state.scene != scene;
            },
            nth))
      return false;
    if (_d.state.scene != scene) {
      _d.Stuck(engine::Format("'{0}' left the scene '{1}'", button, scene));
      return false;
    }
    Screen(_d.state.TopPopup());
    if (visit && _d.state.TopPopup() == "ProgressPopup" && !ExportReport()) return false;
    return LeaveTo(depth);
  }

  // The progress popup's report for parents, written to the data folder: its status line
  // must come.
  bool ExportReport() {
    if (_d.Ready("ExportReportButton") == nullptr) return true;
    if (!_d.TapAndWait("ExportReportButton",
                       [this] { return !ShownText("ExportStatusText").empty(); }))
      return false;
    Picture("ProgressPopup exported");
    return true;
  }

  bool VisitScene() {
    if (_d.state.scene == SceneGlobals::CHARACTER_CUSTOMIZATION)
      return OpenAndLeave("CustomizeButton");
    return true;
  }

  bool VisitPopup() {
    const std::string top = _d.state.TopPopup();
    if (top == "SettingsPopup")
      return FlipToggles() && StepVolumes() && StepThrough("LanguageButton", true, _languages) &&
             StepThrough("FormulaPackButton", false, _packs) &&
             OpenAndLeave("ProgressButton", 0, true);
    if (top == "AchievementsPopup") return OpenAndLeave("InfoButton");  // the first one's quest
    if (_d.state.Button("LoginButton") != nullptr) return SignInAndOut();
    return true;
  }

  // Every switch flipped and flipped back; its text shows each state.
  bool FlipToggles() {
    std::vector<std::string> toggles;
    for (const UiButton& button : _d.state.buttons)
      if (button.interactable && button.name.ends_with("Toggle")) toggles.push_back(button.name);
    for (const std::string& toggle : toggles)
      for (int flip = 0; flip < 2; ++flip) {
        const std::string before = TextOfButton(toggle);
        if (!_d.TapAndWait(toggle,
                           [this, toggle, before] { return TextOfButton(toggle) != before; }))
          return false;
      }
    return true;
  }

  std::string VolumeText(const std::string& station) const { return ShownText(station + "Volume"); }

  // Each volume one step down and up again (up and down at the bottom).
  bool StepVolumes() {
    for (const std::string station : {"Music", "Sounds"}) {
      const std::string down = station + "VolumeDown", up = station + "VolumeUp";
      if (_d.Ready(down) == nullptr || _d.Ready(up) == nullptr) continue;
      const std::string before = VolumeText(station);
      auto changed = [this, station](std::string was) {
        return [this, station, was] { return VolumeText(station) != was; };
      };
      if (!_d.TapAndWait(down, [] { return true; })) return false;
      const bool atBottom = VolumeText(station) == before;
      if (!_d.TapAndWait(up, changed(VolumeText(station)))) return false;
      if (atBottom && !_d.TapAndWait(down, changed(VolumeText(station)))) return false;
      if (VolumeText(station) != before) {
        _d.Stuck(engine::Format("the {0} volume shows {1} after a step down and up, not {2}",
                                station, VolumeText(station), before));
        return false;
      }
    }
    return true;
  }

  // A button that steps through choices (its text shows the one chosen), in turn through
  // every choice and back to the first; `seen` gets each text from the first to the first
  // again. With `translates`, each step must change the popup's other texts (a language).
  bool StepThrough(const std::string& button, bool translates, std::vector<std::string>& seen) {
    if (_d.Ready(button) == nullptr) return true;
    const std::string first = TextOfButton(button);
    seen.push_back(first);
    for (int i = 0; i < kMaxChoices; ++i) {
      const std::string before = TextOfButton(button), others = TextsBut(button);
      if (!_d.TapAndWait(button, [this, button, before] { return TextOfButton(button) != before; }))
        return false;
      const std::string now = TextOfButton(button);
      seen.push_back(now);
      if (translates && TextsBut(button) == others) {
        _d.Stuck(engine::Format("switching the language to '{0}' changed no other text", now));
        return false;
      }
      Picture(_d.state.TopPopup() + " " + now);
      if (now == first) return true;
    }
    _d.Stuck(engine::Format("'{0}' never came back to '{1}'", button, first));
    return false;
  }

  // The online service's popup: signed in with a typed name (signed out first when a profile
  // was signed in), the leaderboards, then signed out; signed out, the leaderboards ask to
  // sign in.
  bool SignInAndOut() {
    const std::size_t depth = _d.state.popups.size();
    const std::string outText = OpenProfile(depth);
    if (outText.empty()) return false;
    Screen("ProfilePopup");
    _d.input.TypeText(kProfileName);
    if (!_d.TapAndWait("ProfileConfirmButton",
                       [this, depth] { return _d.state.popups.size() == depth; }))
      return false;
    if (!WaitFor([this, outText] { return TextOfButton("LoginButton") != outText; },
                 "signing in did not change the sign-in button"))
      return false;
    if (!OpenLeaderboards()) return false;
    if (!_d.TapAndWait("LoginButton",
                       [this, outText] { return TextOfButton("LoginButton") == outText; }))
      return false;
    return OpenAndLeave("LeaderboardsButton");  // the "please sign in" popup
  }

  // Taps the sign-in button until the profile popup opens; the sign-in button's signed-out
  // text, or empty (stuck).
  std::string OpenProfile(std::size_t depth) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const std::string before = TextOfButton("LoginButton");
      if (!_d.TapAndWait("LoginButton", [this, depth, before] {
            return _d.state.popups.size() > depth || TextOfButton("LoginButton") != before;
          }))
        return {};
      if (_d.state.TopPopup() == "ProfilePopup") return before;
    }
    _d.Stuck("the sign-in button opens no profile popup");
    return {};
  }

  bool OpenLeaderboards() {
    const std::size_t depth = _d.state.popups.size();
    if (!_d.TapAndWait("LeaderboardsButton",
                       [this] { return _d.state.TopPopup() == "LeaderboardPopup"; }))
      return false;
    Screen("LeaderboardPopup");
    for (int tab = 1; _d.Ready(engine::Format("BoardTab{0}", tab)) != nullptr; ++tab)
      if (!_d.TapAndWait(engine::Format("BoardTab{0}", tab), [] { return true; })) return false;
    return LeaveTo(depth);
  }

  // A level from Play: the power-up popup (on a save past the tutorial) left without one,
  // then the level left through its settings, answering the question whether to leave.
  bool VisitLevel() {
    if (!_d.TapAndWait("PlayButton", [this] { return _d.state.scene == SceneGlobals::GAME; }))
      return false;
    // The power-ups are offered before the first question; the tutorial's level has none.
    if (!WaitFor(
            [this] {
              const std::string question = Question();
              return _d.state.TopPopup() == "PowerUpsUsagePopup" ||
                     (_d.state.popups.empty() && !question.empty() && question.back() == '?');
            },
            "the level shows neither the power-ups nor a question"))
      return false;
    Screen(SceneGlobals::GAME);
    if (_d.state.TopPopup() == "PowerUpsUsagePopup") {
      Screen("PowerUpsUsagePopup");
      // Every power-up's description.
      for (int help = 0; _d.Ready("HelpButton", help) != nullptr; ++help)
        if (!OpenAndLeave("HelpButton", help)) return false;
      if (!_d.TapAndWait("SkipButton", [this] { return _d.state.popups.empty(); })) return false;
    }
    if (!_d.TapAndWait("SettingsButton", [this] { return _d.state.TopPopup() == "SettingsPopup"; }))
      return false;
    Screen("SettingsPopup");
    if (!_d.TapAndWait("MainMenuButton", [this] { return _d.state.popups.size() > 1; }))
      return false;
    Screen(_d.state.TopPopup());
    if (!_d.TapAndWait("PositiveButton",
                       [this] { return _d.state.scene == SceneGlobals::MAIN_MENU; }))
      return false;
    return _d.WaitForMenu();
  }

  // A scene that has just opened may zoom or fade in: frames until one of its buttons can be
  // tapped, for a few seconds at most.
  void Settle() {
    const double deadline = _d.Now() + kSettleSeconds;
    while (_d.Now() < deadline && _d.Frame())
      if (_d.fresh && std::any_of(_d.state.buttons.begin(), _d.state.buttons.end(),
                                  [](const UiButton& b) { return b.interactable; }))
        break;
    for (int i = 0; i < 30; ++i) _d.Frame();
  }

  // Runs frames until the condition holds (bounded); stuck with the reason otherwise.
  template <typename Condition>
  bool WaitFor(Condition condition, const char* why) {
    const double deadline = _d.Now() + _d.options.targetWaitSeconds;
    while (!_d.failed && _d.Now() < deadline && _d.Frame())
      if (_d.fresh && condition()) return true;
    _d.Stuck(why);
    return false;
  }

  // Back to the menu from another scene: its back button or its settings' main menu button
  // (answering the question whether to leave), or the Escape key when it has none.
  bool LeaveScene() {
    const double deadline = _d.Now() + _d.options.targetWaitSeconds;
    double nextTry = _d.Now() + 1.0;
    // A keyboard's player may press Escape; a touch player needs a button, so it comes first.
    const double escapeAfter = _d.Now() + kEscapeAfterSeconds;
    while (!_d.failed && _d.Now() < deadline && _d.Frame()) {
      if (_d.TapWhenDue()) continue;
      if (_d.state.scene == SceneGlobals::MAIN_MENU) return true;
      if (!_d.fresh || !_d.Wanted().empty() || _d.Now() < nextTry) continue;
      nextTry = _d.Now() + 2.0;
      bool found = false;
      // The scene's settings lead to the main menu where it has no back button of its own.
      for (const char* name : {"PositiveButton", "BackButton", "MainMenuButton", "HomeButton",
                               "MenuButton", "CloseButton", "SettingsButton"})
        if (_d.Ready(name) != nullptr) {
          _d.Want(name);
          found = true;
          break;
        }
      if (!found && _d.Now() > escapeAfter) _d.input.PressKey(engine::ui::Key::Escape, "Escape");
    }
    _d.Stuck(engine::Format("the scene '{0}' cannot be left", _d.state.scene));
    return false;
  }

  // Closes popups until `depth` are left: the close button where there is one, else the
  // popup's own button (a claim may open the next popup).
  bool LeaveTo(std::size_t depth) {
    for (int attempt = 0; attempt < 4 && _d.state.popups.size() > depth; ++attempt) {
      const char* chosen = nullptr;
      for (const char* name : {"CloseButton", "BackButton", "ContinueButton", "NegativeButton",
                               "PositiveButton", "ClaimButton"})
        if (_d.Ready(name) != nullptr) {
          chosen = name;
          break;
        }
      if (chosen == nullptr) break;
      const std::string top = _d.state.TopPopup();
      const std::size_t shown = _d.state.popups.size();
      const std::string text = _d.Ready(chosen)->text;
      if (!_d.TapAndWait(chosen, [this, top, shown, chosen, text] {
            const UiButton* button = _d.state.Button(chosen);
            return _d.state.popups.size() != shown || _d.state.TopPopup() != top ||
                   (button != nullptr && button->text != text);
          }))
        return false;
    }
    if (_d.state.popups.size() <= depth) return true;
    _d.Stuck(engine::Format("the screen '{0}' cannot be left", _d.state.TopPopup()));
    return false;
  }

  Driver& _d;
  int _screens = 0;
  std::vector<std::string> _languages;
  std::vector<std::string> _packs;      // the question packs, when more than one is installed
  std::vector<std::string> _overflows;  // "screen: object 'text'" of texts too big for their box
};

}  // namespace

int PlayTour(Driver& driver) {
  return TourBot(driver).Run();
}

}  // namespace sumfire::autoplay
