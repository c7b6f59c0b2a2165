#include "autoplay/autoplay.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input.hpp"
#include "formulas/expression_evaluator.hpp"
#include "gameplay/campaign/campaign_level_figures.hpp"
#include "scenes/base_scene_view.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/ui_dump.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::autoplay {

namespace {

using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to), at += to.size();
}

// The question as a player reads it: "7 × 3" for "7×3= ?".
std::string QuestionOnly(std::string text) {
  const std::size_t equals = text.rfind('=');
  if (equals != std::string::npos) text.resize(equals);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::string spaced;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest(text.data() + i, text.size() - i);
    for (std::string_view op : {"\u00D7", "\u00F7", "+", "-", "\u2212"}) {
      if (!rest.starts_with(op)) continue;
      // Binary operators get one space on each side; a leading minus stays a sign.
      if (!spaced.empty() && spaced.back() != '(' && spaced.back() != ' ') {
        while (!spaced.empty() && spaced.back() == ' ') spaced.pop_back();
        spaced += " ";
        spaced += op;
        spaced += " ";
        i += op.size() - 1;
        goto next;
      }
    }
    if (text[i] != ' ' || (!spaced.empty() && spaced.back() != ' ')) spaced += text[i];
  next:;
  }
  while (!spaced.empty() && spaced.back() == ' ') spaced.pop_back();
  return spaced;
}

std::string Trimmed(std::string text) {
  ReplaceAll(text, " ", "");
  return text;
}

// The bot's own random numbers, seeded by the run's seed only.
class BotRandom {
 public:
  explicit BotRandom(std::uint64_t seed) : _random(seed ^ 0x5EEDB07ull) {}
  double Unit() { return _random.NextFloat01(); }
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  int Below(int count) {
    return count <= 1 ? 0 : static_cast<int>(_random.NextU32() % static_cast<std::uint32_t>(count));
  }

 private:
  engine::Xoshiro128 _random;
};

engine::ui::Text* TextOf(const engine::Scene& scene, std::string_view objectName) {
  engine::SceneObject* object = scene.FindByName(objectName);
  if (object == nullptr || !object->ActiveInHierarchy()) return nullptr;
  return object->GetComponent<engine::ui::Text>();
}

userdata::UserData* PlayerData(engine::Application& app) {
  engine::Scene* scene = app.ActiveScene();
  if (scene == nullptr) return nullptr;
  auto* root = scene->FindComponent<SceneRootView>();
  if (root == nullptr) return nullptr;
  BaseSceneModel* model = root->GetBaseSceneModel();
  return model != nullptr ? model->GetUserData().get() : nullptr;
}

bool IsAnswerButton(const UiButton& button) {
  return button.name.starts_with("AnswerButton");
}

std::string PopupsText(const UiState& state) {
  std::string text = "[";
  for (std::size_t i = 0; i < state.popups.size(); ++i)
    text += (i > 0 ? ", " : "") + state.popups[i];
  return text + "]";
}

// The frame loop shared by every mode: advances the engine clock, measures the wall-clock
// time of each frame, and asks the mode what to tap next.
class Driver {
 public:
  Driver(engine::Application& app, engine::ui::InputSystem& input, const AutoplayOptions& options,
         std::ostream& out)
      : app(app), input(input), options(options), out(out), random(options.seed) {}

  engine::Application& app;
  engine::ui::InputSystem& input;
  const AutoplayOptions& options;
  std::ostream& out;
  BotRandom random;
  UiState state;
  double maxFrameMs = 0;    // whole run
  double frameMsSince = 0;  // since the last reset (one level)
  bool failed = false;

  double Now() const { return app.Time(); }

  // One frame; false when the application quit. The interface is looked at ten times per
  // second of engine time (a player's eye is slower than that) and whenever a tap is due.
  bool Frame() {
    const auto start = Clock::now();
    app.Advance(options.frameSeconds);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    maxFrameMs = std::max(maxFrameMs, ms);
    frameMsSince = std::max(frameMsSince, ms);
    fresh = false;
    if (Now() >= _nextLook || (_tapAt && Now() >= *_tapAt)) Look();
    return !app.QuitRequested();
  }

  void Look() {
    std::string scene = state.scene, top = state.TopPopup();
    state = UiDump::Read(app);
    fresh = true;
    _nextLook = Now() + kLookSeconds;
    // A tap planned for another screen is dropped.
    if (state.scene != scene || state.TopPopup() != top) {
      Forget();
      topSince = Now();
    }
  }
  double topSince = 0;  // when the scene or the top popup last changed

  static constexpr double kLookSeconds = 0.1;
  bool fresh = false;  // the state was read after this frame

  const UiButton* Ready(std::string_view name) const {
    for (const UiButton& button : state.buttons)
      if (button.name == name && button.interactable) return &button;
    return nullptr;
  }

  // A tap on a named button after a human-like delay. While it waits, Want() reports it.
  // With `text`, the tap happens only while the button still shows it.
  void Want(std::string name, std::optional<std::string> text = std::nullopt, double minDelay = 0.4,
            double maxDelay = 1.5) {
    if (name == _wanted && _tapAt) return;
    _wanted = std::move(name);
    _wantedText = std::move(text);
    _tapAt = Now() + random.Between(minDelay, maxDelay);
    _wantedSince = Now();
  }
  const std::string& Wanted() const { return _wanted; }
  void Forget() {
    _wanted.clear();
    _tapAt.reset();
  }

  // Taps the wanted button when its delay is over and it can be tapped; true on a tap.
  bool TapWhenDue() {
    if (!_tapAt || Now() < *_tapAt) return false;
    const UiButton* button = Ready(_wanted);
    if (button != nullptr && _wantedText && button->text != *_wantedText) {
      Forget();  // the button changed under the finger: look again
      return false;
    }
    if (button == nullptr) {
      if (Now() - _wantedSince > options.targetWaitSeconds)
        Stuck(engine::Format("the button '{0}' never became tappable", _wanted));
      return false;
    }
    input.Tap({button->CenterX(), button->CenterY()});
    engine::Log::Info(engine::Format("[Autoplay]: {0} s: tap {1} '{2}' ({3}, {4})",
                                     engine::ToText(Now()), _wanted, button->text, state.scene,
                                     PopupsText(state)));
    lastTapped = _wanted;
    ++taps;
    Forget();
    return true;
  }

  void Stuck(const std::string& why) {
    if (failed) return;
    failed = true;
    engine::Log::Error(engine::Format(
        "autoplay: stuck at {0} s of engine time: {1} (scene '{2}', popups {3}, last button "
        "looked for '{4}')",
        engine::Format("{0}", std::lround(Now())), why, state.scene, PopupsText(state),
        _wanted.empty() ? lastTapped : _wanted));
  }

  std::string lastTapped;
  int taps = 0;

 private:
  std::string _wanted;
  std::optional<std::string> _wantedText;
  std::optional<double> _tapAt;
  double _wantedSince = 0;
  double _nextLook = 0;
};

// Answers the question on the answer field: the right button with the given probability.
// Returns true while it is busy with a question.
class Answerer {
 public:
  int right = 0;
  int wrong = 0;
  std::vector<std::string> questions;

  void Reset() {
    right = wrong = 0;
    questions.clear();
    _answered.clear();
    _lastShown.clear();
    _pending.reset();
  }

  // A planned answer counts once its tap happened (called every frame).
  void Commit(Driver& driver) {
    if (!_pending) return;
    if (driver.taps != _pendingTaps) {
      (_pending->right ? right : wrong) += 1;
      questions.push_back(_pending->question);
      _answered = _pending->shown;
      _answeredAt = driver.Now();
      _pending.reset();
    } else if (driver.Wanted().empty()) {
      _pending.reset();  // dropped: decide again
    }
  }

  void Step(Driver& driver, double accuracy) {
    engine::Scene* scene = driver.app.ActiveScene();
    if (scene == nullptr) return;
    engine::ui::Text* label = TextOf(*scene, "Question");
    const std::string text = label != nullptr ? label->PlainText() : std::string();
    if (text.empty() || text.back() != '?') {
      _answered.clear();  // the field moved on: the next "?" is a new question
      return;
    }
    std::vector<const UiButton*> buttons;
    std::string shown = text;
    for (const UiButton& button : driver.state.buttons)
      if (IsAnswerButton(button) && button.interactable) {
        if (button.text.empty()) return;  // still being filled in
        buttons.push_back(&button);
        shown += "|" + button.text;
      }
    if (buttons.empty()) {
      _answered.clear();  // locked after an answer
      return;
    }
    // The answers are typed in a letter at a time: a tap planned on a half-typed "2" of "20"
    // is dropped when the text changes, and the new plan waits out a second delay while the
    // first enemy comes on. Plan only on a row that stayed the same since the last look.
    const bool settled = shown == _lastShown;
    _lastShown = shown;
    if (!settled) return;
    // The same question with the same answers is answered again only after a while (a wrong
    // answer that left the field as it was).
    if (shown == _answered && driver.Now() - _answeredAt < kSameQuestionSeconds) return;
    if (_pending || !driver.Wanted().empty()) return;
    const std::string answer = AnswerOf(text);
    const UiButton* rightButton = nullptr;
    std::vector<const UiButton*> wrongButtons;
    for (const UiButton* button : buttons) {
      if (rightButton == nullptr && !answer.empty() && Trimmed(button->text) == answer)
        rightButton = button;
      else
        wrongButtons.push_back(button);
    }
    const bool wantRight = driver.random.Unit() < accuracy;
    const UiButton* choice = nullptr;
    if (rightButton == nullptr && !answer.empty()) return;  // the right answer is still typed in
    if ((wantRight || wrongButtons.empty()) && rightButton != nullptr)
      choice = rightButton;
    else if (!wrongButtons.empty())
      choice = wrongButtons[driver.random.Below(static_cast<int>(wrongButtons.size()))];
    if (choice == nullptr) return;
    _pending = Pending{choice == rightButton, QuestionOnly(text), shown};
    _pendingTaps = driver.taps;
    driver.Want(choice->name, choice->text);
  }

 private:
  struct Pending {
    bool right = false;
    std::string question;
    std::string shown;
  };
  static constexpr double kSameQuestionSeconds = 3.0;
  std::string _answered;
  std::string _lastShown;  // the question and answers at the last look
  double _answeredAt = 0;
  std::optional<Pending> _pending;
  int _pendingTaps = 0;
};

// ------------------------------------------------------------------------------------------
// Campaign

class CampaignBot {
 public:
  explicit CampaignBot(Driver& driver) : _d(driver) {}

  int Run() {
    double lastProgress = _d.Now();
    double wallStart = Seconds();
    while (_finished < _d.options.count && !_d.failed) {
      if (!_d.Frame()) {
        _d.Stuck("the game quit");
        break;
      }
      const int before = _finished;
      Step();
      if (_finished != before || _d.state.scene == SceneGlobals::MAIN_MENU) lastProgress = _d.Now();
      if (_d.Now() - lastProgress > _d.options.stuckSeconds)
        _d.Stuck(
            engine::Format("no level finished for {0} s", engine::ToText(_d.options.stuckSeconds)));
    }
    if (_d.failed) return 1;
    json summary;
    summary["summary"] = true;
    summary["levels"] = _finished;
    summary["wall_seconds"] = Seconds() - wallStart;
    summary["engine_seconds"] = _d.Now();
    summary["max_frame_ms"] = _d.maxFrameMs;
    _d.out << summary.dump() << std::endl;
    return 0;
  }

 private:
  static double Seconds() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  }

  void Step() {
    const UiState& state = _d.state;
    const bool tapped = _d.TapWhenDue();
    _answerer.Commit(_d);
    if (tapped || !_d.fresh) return;
    if (state.scene == SceneGlobals::MAIN_MENU) {
      CloseLevel();
      _d.Want(state.popups.empty() ? "PlayButton" : "CloseButton");
      return;
    }
    if (state.scene != SceneGlobals::GAME) return;  // the splash, a scene switch
    OpenLevel();
    if (state.Button("CloseAdButton") != nullptr) {
      // A rewarded ad is watched to its end; an interstitial is closed once it can be.
      if (!_watchingRewarded) _d.Want("CloseAdButton");
      return;
    }
    const std::string& top = state.TopPopup();
    if (top == "VictoryPopup" || top == "DefeatPopup")
      _result = top == "VictoryPopup" ? "victory" : "defeat";
    if (top.empty()) {
      _watchingRewarded = false;
      if (!_result.empty()) {
        CloseLevel();
        return;
      }
      if (state.Button("SkipButton") != nullptr && _d.Ready("SkipButton")) {
        _d.Want("SkipButton");  // a cinematic or the tutorial's skip
        return;
      }
      if (engine::Scene* scene = _d.app.ActiveScene())
        if (engine::SceneObject* cinematic = scene->FindByName("ChallengerCinematic"))
          if (cinematic->ActiveInHierarchy()) _challenger = true;
      _answerer.Step(_d, _d.options.accuracy);
      return;
    }
    Popup(top);
  }

  void Popup(const std::string& top) {
    if (top == "PowerUpsUsagePopup") {
      if (_d.options.buy && !_usedPowerUp) {
        if (_d.Ready("UseButton") != nullptr) {
          _usedPowerUp = true;
          _d.Want("UseButton");
          return;
        }
        if (const UiButton* buy = CheapestBuy(); buy != nullptr && !_boughtPowerUp) {
          _boughtPowerUp = true;
          _d.Want(buy->name);
          return;
        }
      }
      // Continue once something was chosen, otherwise play without.
      _d.Want(_d.options.buy && _d.Ready("ContinueButton") != nullptr ? "ContinueButton"
                                                                      : "SkipButton");
      return;
    }
    // The victory's reward popups open over it after a moment: the bot watches first.
    if (top == "VictoryPopup") {
      if (_d.Now() - _d.topSince < kVictoryWatchSeconds) return;
      return _d.Want("NextLevelButton");
    }
    if (top == "DefeatPopup") {
      if (_d.Ready("SkipLevelButton") != nullptr) {
        _watchingRewarded = true;  // the skip is paid for with a rewarded ad
        return _d.Want("SkipLevelButton");
      }
      return _d.Want("RetryLevelButton");
    }
    if (top == "DoubleRewardPopup") {
      if (_d.options.doubleReward && _d.Ready("DoubleButton") != nullptr) {
        _watchingRewarded = true;
        return _d.Want("DoubleButton");
      }
      return _d.Want("CloseButton");  // declined: the reward comes undoubled
    }
    if (top == "RewardPopup") return _d.Want("ClaimButton");
    if (top == "QuestPopup") {
      // The popup's one button claims a completed quest; without --claim it is closed.
      if (_d.options.claim || _d.state.Button("CloseButton") == nullptr)
        return _d.Want("ContinueButton");
      return _d.Want("CloseButton");
    }
    for (const char* name :
         {"PositiveButton", "ContinueButton", "CloseButton", "NeutralButton", "NegativeButton"})
      if (_d.Ready(name) != nullptr) return _d.Want(name);
    _d.Want("CloseButton");
  }

  // The buy button of the power-up with the lowest price shown, among those tappable.
  const UiButton* CheapestBuy() const {
    const UiButton* best = nullptr;
    long bestPrice = 0;
    for (const UiButton& button : _d.state.buttons) {
      if (button.name != "BuyButton" || !button.interactable) continue;
      const long price = std::strtol(Trimmed(button.text).c_str(), nullptr, 10);
      if (best == nullptr || price < bestPrice) best = &button, bestPrice = price;
    }
    return best;
  }

  void OpenLevel() {
    if (_open) return;
    _open = true;
    _result.clear();
    _challenger = false;
    _boughtPowerUp = _usedPowerUp = false;
    _answerer.Reset();
    _start = _d.Now();
    _d.frameMsSince = 0;
    _level = -1;
    _enemies = 0;
    if (userdata::UserData* data = PlayerData(_d.app)) {
      if (data->LevelsData()) _level = data->LevelsData()->CurrentLevel;
      if (data->StatsData())
        _enemies = gameplay::CampaignLevelFigures::ForLevel(
                       _level, data->StatsData()->GetCurrentCampaignLevelSettings())
                       .EnemiesInLevel;
    }
  }

  // Reports the level once its result popups are done with (the reward is in the wallet).
  void CloseLevel() {
    if (!_open) return;
    _open = false;
    if (_result.empty()) return;  // left without a result (the menu from a pause)
    json line;
    line["level"] = _level;
    line["result"] = _result;
    line["enemies"] = _enemies;
    line["challenger"] = _challenger;
    line["right"] = _answerer.right;
    line["wrong"] = _answerer.wrong;
    line["engine_seconds"] = std::round((_d.Now() - _start) * 1000.0) / 1000.0;
    std::uint64_t currency = 0;
    double rankXp = 0;
    int rank = 0;
    if (userdata::UserData* data = PlayerData(_d.app)) {
      if (data->WalletData()) currency = data->WalletData()->CurrentCurrency();
      if (data->StatsData()) {
        rankXp = data->StatsData()->CampaignRankXP();
        rank = data->StatsData()->CampaignRank();
      }
    }
    line["currency"] = currency;
    line["rank_xp"] = std::round(rankXp * 1000.0) / 1000.0;
    line["rank"] = rank;
    line["max_frame_ms"] = _d.frameMsSince;
    line["questions"] = _answerer.questions;
    _d.out << line.dump() << std::endl;
    ++_finished;
    _result.clear();
  }

  static constexpr double kVictoryWatchSeconds = 3.0;
  Driver& _d;
  Answerer _answerer;
  int _finished = 0;
  bool _open = false;
  std::string _result;
  bool _challenger = false;
  bool _watchingRewarded = false;
  bool _boughtPowerUp = false;
  bool _usedPowerUp = false;
  double _start = 0;
  int _level = -1;
  int _enemies = 0;
};

// ------------------------------------------------------------------------------------------
// Versus and tour: they start from the menu and need its entries.

int NeedsMenuEntry(Driver& driver, const char* what, const char* button) {
  // Wait for the menu, then for the entry.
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

class TourBot {
 public:
  explicit TourBot(Driver& driver) : _d(driver) {}

  int Run() {
    if (!WaitForMenu()) return 1;
    Screen("MenuScene", _d.state);
    // Every button of the menu that opens a popup, opened and closed in turn.
    std::vector<std::string> openers;
    for (const UiButton& button : _d.state.buttons)
      if (button.interactable && button.name != "PlayButton") openers.push_back(button.name);
    for (const std::string& opener : openers) {
      if (!WaitForMenu()) return 1;
      if (_d.Ready(opener) == nullptr) continue;  // hidden on this run (no service for it)
      if (!TapAndWait(opener, [this] {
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
        if (!TapAndWait(button.name, [] { return true; })) return 1;
        if (!TapAndWait(button.name, [] { return true; })) return 1;
      }
      if (!Leave()) return 1;
    }
    json summary;
    summary["summary"] = true;
    summary["screens"] = _screens;
    _d.out << summary.dump() << std::endl;
    return 0;
  }

 private:
  bool WaitForMenu() {
    const double deadline = _d.Now() + _d.options.targetWaitSeconds;
    while (_d.Now() < deadline && _d.Frame())
      if (_d.state.scene == SceneGlobals::MAIN_MENU && _d.Ready("PlayButton") != nullptr)
        return true;
    _d.Stuck("the menu never came");
    return false;
  }

  void Screen(const std::string& name, const UiState& state) {
    json line;
    line["screen"] = name;
    line["buttons"] = std::count_if(state.buttons.begin(), state.buttons.end(),
                                    [](const UiButton& b) { return b.interactable; });
    _d.out << line.dump() << std::endl;
    ++_screens;
  }

  // Taps the button after a delay, then waits (bounded) until the condition holds.
  bool TapAndWait(const std::string& name, const std::function<bool()>& done) {
    _d.Want(name);
    const double deadline = _d.Now() + _d.options.targetWaitSeconds;
    bool tapped = false;
    while (!_d.failed && _d.Now() < deadline && _d.Frame()) {
      if (!tapped) {
        tapped = _d.TapWhenDue();
        continue;
      }
      // Let the tap land and the interface settle for a few frames.
      if (done()) {
        for (int i = 0; i < 30; ++i) _d.Frame();
        return true;
      }
    }
    _d.Stuck(engine::Format("tapping '{0}' did not lead anywhere", name));
    return false;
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
      if (!TapAndWait(chosen, [this, top, depth, chosen, text] {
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

std::string AnswerOf(const std::string& question) {
  std::string text = question;
  const std::size_t equals = text.rfind('=');
  if (equals == std::string::npos) return {};
  text.resize(equals);
  ReplaceAll(text, "\u00D7", "*");
  ReplaceAll(text, "\u00F7", "/");
  ReplaceAll(text, "\u2212", "-");
  ReplaceAll(text, " ", "");
  const formulas::EvaluationResult result = formulas::ExpressionEvaluator::Evaluate(text);
  if (!result.Ok()) return {};
  return Trimmed(result.IsInteger ? std::to_string(result.IntegerValue)
                                  : engine::ToText(result.AsFloat()));
}

int RunAutoplay(engine::Application& app, engine::ui::InputSystem& input,
                const AutoplayOptions& options, std::ostream& out) {
  Driver driver(app, input, options, out);
  switch (options.mode) {
    case Mode::Campaign:
      return CampaignBot(driver).Run();
    case Mode::Versus:
      return NeedsMenuEntry(driver, "versus", "VersusButton");
    case Mode::Tour:
      return TourBot(driver).Run();
  }
  return 1;
}

}  // namespace sumfire::autoplay
