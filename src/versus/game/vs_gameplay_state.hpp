#pragma once
// The versus game: player 1 at the bottom, player 2 upside down at the top, each with an
// answer field, a quiz proxy and an answers-to-bullets manager of their own, both shooting at
// one target that the duel moves towards the side being pushed. Both players get the same
// questions and fake answers in the same order (one seed, one formula manager each).
// The first to push the target onto the other's goal wins; the loser's ship dies and a popup
// offers a rematch or the main menu.

#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/core/math.hpp"
#include "formulas/formula_manager.hpp"
#include "framework/world/game_state.hpp"

namespace sumfire {
class BasePopupModel;
class GenericPopupModel;
class HitTargetModel;
class HitVersusGameplayManager;
class LivesComp;
class MathInputFieldModel;
class MathQuizInputProxy;
class MathToBulletsManager;
class PlayerModel;
class TimekeeperModel;
class VsProgressModel;
}  // namespace sumfire

namespace sumfire::versus {

class VsGameModel;

class VsGameplayState : public GameState<VsGameModel> {
 public:
  static constexpr int START_GAME_PERMISSION_CHANNEL = 0;
  static constexpr const char* PLAYER1_TAG = "P1";
  static constexpr const char* PLAYER2_TAG = "P2";
  static constexpr const char* PLAYER2_SKIN = "skin_default";
  static constexpr engine::Vector2 PLAYER1_START{0.0f, -3.2f};
  static constexpr engine::Vector2 PLAYER2_START{0.0f, 3.2f};
  static constexpr float PLAYER_RANGE = 12.8f;
  static constexpr int SIDE_AMOUNT = 4;
  static constexpr engine::Vector2 PLAYER1_GOAL{0.0f, -2.95f};
  static constexpr engine::Vector2 PLAYER2_GOAL{0.0f, 2.95f};
  static constexpr float WRONG_ANSWER_ERROR_TIME = 1.0f;
  static constexpr float START_MUSIC_PITCH = 0.55f;
  static constexpr const char* WINS_KEY = "x_wins";
  static constexpr const char* PLAYER1_NAME_KEY = "player";
  static constexpr const char* PLAYER2_NAME_KEY = "enemy";
  static constexpr const char* REMATCH_KEY = "rematch";

  VsGameplayState();
  ~VsGameplayState() override;

  std::int32_t Seed() const { return _seed; }
  std::shared_ptr<TimekeeperModel> Timekeeper() const;
  const std::shared_ptr<PlayerModel>& Player1() const { return _player1; }
  const std::shared_ptr<PlayerModel>& Player2() const { return _player2; }
  const std::shared_ptr<HitTargetModel>& HitTarget() const { return _hitTarget; }
  const std::shared_ptr<HitVersusGameplayManager>& Duel() const { return _duel; }
  const std::shared_ptr<VsProgressModel>& Progress() const { return _vsProgress; }
  const std::shared_ptr<MathInputFieldModel>& Field1() const { return _field1; }
  const std::shared_ptr<MathInputFieldModel>& Field2() const { return _field2; }
  const std::shared_ptr<MathToBulletsManager>& Bullets1() const { return _bullets1; }
  const std::shared_ptr<MathToBulletsManager>& Bullets2() const { return _bullets2; }
  bool HasStarted() const { return _started; }
  // The result popup once a player died.
  std::shared_ptr<GenericPopupModel> ResultPopup() const { return _resultPopup.lock(); }

 protected:
  void OnSetupState() override;
  void OnStartState() override;
  void OnEndState() override;

 private:
  void StartGame();
  void PlayMusic(float pitch);
  void OnGameOver(const std::string& winnerTag);
  void OnPlayerDamaged(LivesComp* lives);
  void OnPopupOpened(BasePopupModel* popup);
  void OnLastPopupClosed();

  engine::LifeToken _life;
  std::int32_t _seed = 0;
  bool _started = false;
  bool _finished = false;
  std::shared_ptr<formulas::FormulaPoolManager> _formulas1, _formulas2;
  std::shared_ptr<PlayerModel> _player1, _player2;
  std::shared_ptr<HitTargetModel> _hitTarget;
  std::shared_ptr<HitVersusGameplayManager> _duel;
  std::shared_ptr<VsProgressModel> _vsProgress;
  std::shared_ptr<MathInputFieldModel> _field1, _field2;
  std::shared_ptr<MathQuizInputProxy> _proxy1, _proxy2;
  std::shared_ptr<MathToBulletsManager> _bullets1, _bullets2;
  std::weak_ptr<GenericPopupModel> _resultPopup;
  engine::Subscription _player1Damaged, _player2Damaged, _gameOver;
  engine::Subscription _popupOpened, _lastPopupClosed;
};

}  // namespace sumfire::versus
