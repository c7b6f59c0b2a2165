#pragma once
// The level's view: it opens each level with a black flash and a camera zoom from close up,
// links the answer field and the bars when the flash has gone, lets the level start its
// timeline when the zoom has ended, plays the intro and challenger cinematics when the level
// asks, and hides the question while the clock is paused.

#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "formulas/input/math_input_field_view.hpp"
#include "framework/core/method_permitter.hpp"
#include "framework/world/camera_view.hpp"
#include "framework/world/game_state.hpp"
#include "gameplay/campaign_scene/challenger_cinematic_scene.hpp"
#include "gameplay/campaign_scene/intro_cinematic_scene.hpp"
#include "gameplay/campaign_scene/level_progress_ui_view.hpp"
#include "gameplay/combat/bullet_slots.hpp"
#include "scenes/play_state_view.hpp"
#include "versus/duel/vs_progress.hpp"

namespace sumfire::gameplay {

class GameplayState;
class MathGameModel;

struct GameplayStateViewParts {
  engine::ObjectRef<MathInputFieldView> mathInputFieldView;
  engine::ObjectRef<BulletSlotsUIView> bulletSlotsUIView;
  engine::ObjectRef<LevelProgressUIView> levelProgressUIView;
  engine::ObjectRef<IntroCinematicScene> introCinematicScene;
  engine::ObjectRef<ChallengerCinematicScene> challengerCinematicScene;
  engine::ObjectRef<VsProgressView> vsProgressView;
  engine::ObjectRef<CameraView> cameraView;
};

class GameplayStateView
    : public PlayStateView<MathGameModel, GameplayState, GameplayStateViewParts> {
 public:
  GameplayStateView() = default;
  using PlayStateView::PlayStateView;
  GameplayStateView(const GameplayStateView& other) : PlayStateView(other) {}

 protected:
  void OnPreStartStateView() override;
  void OnStartStateView() override;
  void OnEndStateView() override;
  void OnDestroyed() override;
  void SetCensored(bool paused) override;

 private:
  void LinkBars();
  void OnPermissionRequested(int permission);

  engine::Subscription _permissionRequests;
};

}  // namespace sumfire::gameplay
