/*
 * Shows the state's models on screen and decides how long its timeline has to wait for the
 * visuals. Before the start it hides the cinematics, links the duel bar and holds the pre-game
 * channel; the opening then plays and links the remaining bars when it calls back. Later
 * permission requests from the state start the intro or challenger cinematic, and for the
 * challenger the view keeps the channel blocked until the animation reports its end.
 */
#include "gameplay/campaign_scene/gameplay_state_view.hpp"

#include "engine/core/scene_object.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "formulas/input/math_input_field_view.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/camera_view.hpp"
#include "gameplay/campaign/challenger_event.hpp"
#include "gameplay/campaign/intro_gameplay_event.hpp"
#include "gameplay/campaign/level_progress_ui_model.hpp"
#include "gameplay/campaign_scene/challenger_cinematic_scene.hpp"
#include "gameplay/campaign_scene/gameplay_state.hpp"
#include "gameplay/campaign_scene/intro_cinematic_scene.hpp"
#include "gameplay/campaign_scene/level_progress_ui_view.hpp"
#include "gameplay/campaign_scene/math_game_model.hpp"
#include "gameplay/combat/bullet_slots.hpp"
#include "scenes/overlay_color_manager.hpp"
#include "versus/duel/vs_progress.hpp"

namespace sumfire::gameplay {

void GameplayStateView::OnPreStartStateView() {
  std::shared_ptr<GameplayState> state = TakeState();
  if (!state) return;
  if (auto* intro = _parts.introCinematicScene.Get()) intro->Object().SetActive(false);
  if (auto* challenger = _parts.challengerCinematicScene.Get())
    challenger->Object().SetActive(false);
  // Only the duel bar is linked this early; the other bars wait for LinkBars.
  MVCUtil::LinkIfFree(state->GetVsProgressModel(), _parts.vsProgressView.Get());
  CensorWhilePaused();
  if (const auto& permitter = state->GetMethodPermitter()) {
    _permissionRequests = permitter->ExecuteRequestingEvent().Subscribe(
        engine::Lifetime::Of(*this), [this](int permission) { OnPermissionRequested(permission); });
    // This hold must be in place before the state asks for the channel in its OnStartState, or the
    // first event would start during the opening.
    _opening.HoldUntilZoomEnds(*permitter, GameplayState::PRE_GAME_SETUP_PERMISSION_CHANNEL);
  }
}

void GameplayStateView::OnStartStateView() {
  std::shared_ptr<GameplayState> state = State();
  if (!state) return;
  MathGameModel* game = state->ParentGame();
  _opening.Play(_parts.cameraView, state->Camera(),
                game ? game->GetOverlayColorManagerModel() : nullptr, engine::Lifetime::Of(*this),
                [this] { LinkBars(); });
}

// Called back by the opening, possibly well after the start, so the state is fetched again instead
// of being captured.
void GameplayStateView::LinkBars() {
  std::shared_ptr<GameplayState> state = State();
  if (!state) return;
  MVCUtil::LinkIfFree(state->GetBulletSlotsUIModel(), _parts.bulletSlotsUIView.Get());
  MVCUtil::LinkIfFree(state->GetMathInputFieldModel(), _parts.mathInputFieldView.Get());
  MVCUtil::LinkIfFree(state->GetLevelProgressUIModel(), _parts.levelProgressUIView.Get());
  // Brings the censoring up to date now that the field view has been given its model.
  RefreshCensored();
}

void GameplayStateView::SetCensored(bool paused) {
  if (auto* field = _parts.mathInputFieldView.Get()) field->SetCensoredState(paused);
}

// Runs inside the state's request, before permission is settled, so a block set here still holds
// back the callback that came with that request.
void GameplayStateView::OnPermissionRequested(int permission) {
  std::shared_ptr<GameplayState> state = State();
  if (!state) return;
  engine::Lifetime life = engine::Lifetime::Of(*this);
  if (permission == GameplayState::CHALLENGER_TIMELINE_EVENT_PERMISSION_CHANNEL) {
    MethodPermitter::Signaller release;
    // Blocked before the checks below, so every way out of this branch has to release it;
    // otherwise the challenger would wait forever.
    state->GetMethodPermitter()->BlockPermission(permission, release);
    auto challenger = std::dynamic_pointer_cast<ChallengerEvent>(state->GetCurrentEvent());
    ChallengerCinematicScene* scene = _parts.challengerCinematicScene.Get();
    if (!challenger || scene == nullptr || !challenger->EventData()) {
      release();
      return;
    }
    scene->Object().SetActive(true);
    // The release stands outside the lifetime test: even if this view is gone when the animation
    // ends, the state still waits for the signal to start the duel.
    scene->PlayAnimation(challenger->EventData()->ChallengerSkinID, [this, life, release] {
      if (life.Alive())
        if (auto* cinematic = _parts.challengerCinematicScene.Get())
          cinematic->Object().SetActive(false);
      release();
    });
  } else if (permission == GameplayState::INTRO_TIMELINE_EVENT_PERMISSION_CHANNEL) {
    // The channel is not blocked here, as the state passes no callback with this request. The
    // scene gets the event itself to work with.
    auto intro = std::dynamic_pointer_cast<IntroGameplayEvent>(state->GetCurrentEvent());
    IntroCinematicScene* scene = _parts.introCinematicScene.Get();
    if (!intro || scene == nullptr) return;
    scene->Object().SetActive(true);
    scene->PlayAnimation(intro, [this, life] {
      if (!life.Alive()) return;
      if (auto* cinematic = _parts.introCinematicScene.Get()) cinematic->Object().SetActive(false);
    });
  }
}

void GameplayStateView::OnEndStateView() {
  // Requests are cut off first, so none can start a cinematic while the view is being closed.
  _permissionRequests.Reset();
  EndPlayState();
}

void GameplayStateView::OnDestroyed() {
  // Repeated for a view that is destroyed without having been ended; resetting again after
  // OnEndStateView does no harm.
  _permissionRequests.Reset();
  PlayStateView::OnDestroyed();
}

}  // namespace sumfire::gameplay
