/*
 * Plays versus matches for two simulated players by reacting to the interface state held by the
 * driver. Step is handed to the driver's round loop; it first serves the taps that are due, then
 * chooses what to press or answer from the scene and the open popups. OpenMatch follows the duel
 * of a new game, whose events fill the hit counts and the winner. The winner in turn tells Step
 * whether a popup is a mere interruption or the result, which ReportMatch then counts and prints.
 */
#include "autoplay/versus_bot.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "autoplay/answerer.hpp"
#include "autoplay/driver.hpp"
#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/scene.hpp"
#include "scenes/scene_globals.hpp"
#include "versus/duel/hit_versus_gameplay_manager.hpp"
#include "versus/game/vs_game_scene.hpp"
#include "versus/game/vs_gameplay_state.hpp"

namespace sumfire::autoplay {

namespace {

using versus::VsGameplayState;

// The versus game of the active scene, or null outside it (or before its state began).
std::shared_ptr<VsGameplayState> VersusGame(engine::Application& app) {
  engine::Scene* scene = app.ActiveScene();
  auto* view = scene != nullptr ? scene->FindComponent<versus::VsGameView>() : nullptr;
  auto* stateView = view != nullptr ? view->GetStateView() : nullptr;
  if (stateView == nullptr) return nullptr;
  // A state of another type casts to null, which OpenMatch treats just like having no game yet.
  return std::dynamic_pointer_cast<VsGameplayState>(stateView->GetGameState());
}

class VersusBot {
 public:
  explicit VersusBot(Driver& driver)
      : _d(driver),
        _players{Player(driver.options.seed, 1, driver.options.accuracy),
                 Player(driver.options.seed, 2, driver.options.accuracy2)} {
    for (Player& player : _players) _d.AddFinger(player.finger);
  }

  int Run() {
    const double wallStart = WallSeconds();
    if (!_d.PlayRounds(
            "match", [this] { return _finished; }, [this] { Step(); }))
      return 1;
    json summary = _d.Summary("matches", _finished, wallStart);
    summary["wins"] = _wins;
    _d.Print(summary);
    return 0;
  }

 private:
  struct Player {
    // The number separates the two players: 1 gives the finger name "player 1" and the answer row
    // prefix "Player1", and it goes to the finger beside the shared seed.
    Player(std::uint64_t seed, int number, double accuracy)
        : finger(seed, static_cast<std::uint64_t>(number), engine::Format("player {0}", number)),
          answerer(AnswerRow::Prefixed(engine::Format("Player{0}", number))),
          accuracy(accuracy) {}
    Finger finger;
    Answerer answerer;
    double accuracy;
  };

  void Step() {
    const UiState& state = _d.state;
    bool tapped = _d.TapWhenDue();
    for (Player& player : _players) {
      // The call stands left of the "or" so that it runs even when something has already tapped;
      // the other way round, short-circuiting would skip this player's due tap.
      tapped = player.finger.TapWhenDue(_d) || tapped;
      player.answerer.Commit(_d, player.finger);
    }
    // A tap may change what is on screen, so the state read before it is not used for a decision;
    // the next pass with a fresh state goes on.
    if (tapped || !_d.fresh) return;
    if (state.scene == SceneGlobals::MAIN_MENU) {
      _game.reset();
      _d.Want(state.popups.empty() ? "VersusButton" : "CloseButton");
      return;
    }
    if (state.scene != SceneGlobals::VS_GAME) return;  // a scene switch
    OpenMatch();
    if (state.popups.empty()) {
      for (Player& player : _players) player.answerer.Step(_d, player.finger, player.accuracy);
      return;
    }
    for (Player& player : _players) player.finger.Forget();
    if (_winner == 0) {
      // A popup over a running match (the settings): closed, the match goes on.
      for (const char* name : {"CloseButton", "ContinueButton", "NegativeButton"})
        if (_d.Ready(name) != nullptr) return _d.Want(name);
      return;
    }
    ReportMatch();
    if (_finished >= _d.options.count) return;
    // After an odd match a rematch; after an even one the menu, which asks first.
    const bool toMenu = _finished % 2 == 0;
    if (!toMenu) return _d.Want("PositiveButton");
    _d.Want(state.popups.size() > 1 ? "PositiveButton" : "NegativeButton");
  }

  // A new match begins with each versus scene: its duel is followed from here on.
  void OpenMatch() {
    std::shared_ptr<VsGameplayState> game = VersusGame(_d.app);
    // This runs on each deciding pass in the versus scene, so a game already followed must stop
    // here, or its hits and start time would be reset mid-match. A game without a duel is left for
    // a later pass.
    if (!game || game == _game.lock() || !game->Duel()) return;
    _game = game;
    _start = _d.Now();
    _winner = 0;
    _reported = false;
    _hits = {0, 0};
    for (Player& player : _players) player.answerer.Reset();
    const std::string p1 = VsGameplayState::PLAYER1_TAG, p2 = VsGameplayState::PLAYER2_TAG;
    // The tags are captured by value because p1 and p2 are gone by the time an event arrives.
    _hitsChanged = game->Duel()->ProgressChangedEvent().Subscribe(
        [this, p1, p2](int, int, const std::string& hitter) {
          if (hitter == p1) ++_hits[0];
          if (hitter == p2) ++_hits[1];
        });
    _gameOver = game->Duel()->GameOverEvent().Subscribe(
        [this, p1](const std::string& winner) { _winner = winner == p1 ? 1 : 2; });
  }

  void ReportMatch() {
    // Step comes here on each pass while the result popup is open; the flag keeps one match from
    // being counted twice.
    if (_reported) return;
    _reported = true;
    ++_finished;
    // Step has already returned for a winner of 0, which would wrap to a huge index here.
    ++_wins[static_cast<std::size_t>(_winner - 1)];
    json line;
    line["match"] = _finished;
    line["winner"] = _winner;
    line["hits"] = _hits;
    line["engine_seconds"] = std::round((_d.Now() - _start) * 1000.0) / 1000.0;
    _d.Print(line);
  }

  Driver& _d;
  std::array<Player, 2> _players;
  std::weak_ptr<VsGameplayState> _game;
  engine::Subscription _hitsChanged, _gameOver;
  std::array<int, 2> _hits{0, 0};
  std::array<int, 2> _wins{0, 0};
  int _winner = 0;  // 1 or 2 once the match is over
  bool _reported = false;
  int _finished = 0;
  double _start = 0;
};

}  // namespace

int PlayVersus(Driver& driver) {
  return VersusBot(driver).Run();
}

}  // namespace sumfire::autoplay
