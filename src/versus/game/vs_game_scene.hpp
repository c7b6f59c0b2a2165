#pragma once
// The versus scene ("VsGameScene"): the play field with both ships and the target, player 1's
// answer field across the bottom (keys 1 to 4), player 2's across the top turned to face the
// other edge (keys 7, 8, 9 and 0), the duel's bar at the left edge and a settings button at
// the right edge (Escape presses it). Mouse clicks and fingers go to whichever field they hit,
// both at once. Each field's question and answer buttons carry the player's prefix
// ("Player1Question", "Player1AnswerButton1".."4", "Player2Question", ...).
//
// The state view opens the game with a black flash and a camera zoom from close up, links the
// fields and the bar when the flash has gone and lets the game start when the zoom has ended;
// the target grows in once the bar is ready; a duel's end flashes the winner's colour; both
// questions are hidden while the clock is paused.

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/ui/widgets.hpp"
#include "formulas/input/math_input_field_view.hpp"
#include "framework/core/method_permitter.hpp"
#include "framework/world/camera_view.hpp"
#include "framework/world/game_state.hpp"
#include "scenes/base_scene_view.hpp"
#include "scenes/play_state_view.hpp"
#include "versus/duel/vs_progress.hpp"
#include "versus/game/vs_game_model.hpp"

namespace sumfire::engine {
class Application;
class Scene;
}  // namespace sumfire::engine

namespace sumfire::versus {

class VsGameplayState;

struct VsGameplayStateViewParts {
  engine::ObjectRef<MathInputFieldView> mathInputFieldViewPlayer;
  engine::ObjectRef<MathInputFieldView> mathInputFieldViewPlayer2;
  engine::ObjectRef<VsProgressView> vsProgressView;
  engine::ObjectRef<CameraView> cameraView;
};

class VsGameplayStateView
    : public PlayStateView<VsGameModel, VsGameplayState, VsGameplayStateViewParts> {
 public:
  static constexpr float TARGET_GROW_SECONDS = 0.25f;
  static constexpr float WINNER_FLASH_ALPHA = 0.45f;

  VsGameplayStateView() = default;
  using PlayStateView::PlayStateView;
  VsGameplayStateView(const VsGameplayStateView& other) : PlayStateView(other) {}

 protected:
  void OnPreStartStateView() override;
  void OnStartStateView() override;
  void OnEndStateView() override;
  void OnDestroyed() override;
  void SetCensored(bool paused) override;

 private:
  void LinkFields();
  void ShowTarget();
  engine::SceneObject* TargetObject() const;

  engine::Subscription _gameOver, _progressReady;
};

class VsGameView : public BaseSceneView<VsGameModel> {
 public:
  static constexpr engine::Vector2 PLAY_CANVAS_REFERENCE{1350, 2700};
  static constexpr float CAMERA_SIZE = 6.5f;

  VsGameView() = default;
  VsGameView(engine::ObjectRef<VsGameplayStateView> stateView,
             engine::ObjectRef<engine::ui::Button> settingsButton)
      : _stateView(std::move(stateView)), _settingsButton(std::move(settingsButton)) {}
  VsGameView(const VsGameView& other)
      : BaseSceneView(other),
        _stateView(other._stateView),
        _settingsButton(other._settingsButton) {}

  static void Build(engine::Scene& scene);
  VsGameplayStateView* GetStateView() const { return _stateView.Get(); }
  engine::ui::Button* SceneSettingsButton() const override { return _settingsButton.Get(); }

 protected:
  std::shared_ptr<VsGameModel> CreateSceneModel() override;
  void SetLinks(VsGameModel& sceneModel) override;
  void OnViewDestroy() override;

 private:
  engine::ObjectRef<VsGameplayStateView> _stateView;
  engine::ObjectRef<engine::ui::Button> _settingsButton;
  engine::Subscription _settingsClick;
};

void RegisterVsGameScene(engine::Application& app);

}  // namespace sumfire::versus
