/*
 * Drives the linked TimekeeperModel from the engine: each update becomes a frame tick, and losing
 * focus pauses the clock until focus returns. The model is held weakly between OnViewReady and
 * OnViewDestroy, so updates outside that time do nothing.
 */
#include "framework/core/timekeeper_view.hpp"

#include "engine/core/application.hpp"
#include "framework/core/mvc_util.hpp"

namespace sumfire {

void TimekeeperView::OnCreated() {
  MonoBaseView::OnCreated();
  if (engine::Application* app = App()) {
    _pauseSubscription =
        app->PauseChanged().Subscribe([this](bool paused) { OnApplicationPause(paused); });
    _focusSubscription =
        app->FocusChanged().Subscribe([this](bool focused) { OnApplicationFocus(focused); });
  }
}

void TimekeeperView::OnDestroyed() {
  // The handlers capture a raw this, so both subscriptions end before the base teardown starts.
  _pauseSubscription.Reset();
  _focusSubscription.Reset();
  MonoBaseView::OnDestroyed();
}

void TimekeeperView::OnViewReady() {
  _model = MVCUtil::GetModel<TimekeeperModel>(*this);
}

void TimekeeperView::OnViewDestroy() {
  _model.reset();
}

void TimekeeperView::OnUpdate(float deltaSeconds) {
  if (auto model = _model.lock()) model->FrameTick(deltaSeconds);
}

void TimekeeperView::OnApplicationFocus(bool hasFocus) {
  auto model = _model.lock();
  if (!model) return;
  if (!hasFocus) {
    // A repeated focus loss must not overwrite the saved state with the pause set here, or the
    // clock would stay paused afterwards.
    if (onApplicationPauseState.has_value()) return;
    onApplicationPauseState = model->Paused();
    model->SetPaused(true);
    return;
  }
  if (!onApplicationPauseState.has_value()) return;
  const bool restore = *onApplicationPauseState;
  onApplicationPauseState.reset();
  // A clock already paused before focus was lost stays paused; a running one resumes.
  model->SetPaused(restore);
}

}  // namespace sumfire
