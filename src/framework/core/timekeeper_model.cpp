#include "framework/core/timekeeper_model.hpp"

namespace sumfire {

void TimekeeperModel::SetPaused(bool paused) {
  if (_isPaused == paused) return;
  _isPaused = paused;
  auto keepAlive = SharedSelf();
  // Raised from the frame loop too (focus changes): a failing handler is logged, the others
  // still run.
  _timePauseStateChangedEvent.RaiseGuarded("TimePauseStateChangedEvent", paused);
}

engine::Subscription TimekeeperModel::ListenToFrameTick(FrameTickHandler callback) {
  return _frameTickAction.Subscribe(std::move(callback));
}

engine::Subscription TimekeeperModel::ListenToFrameTick(engine::Lifetime life,
                                                        FrameTickHandler callback) {
  return _frameTickAction.Subscribe(std::move(life), std::move(callback));
}

void TimekeeperModel::FrameTick(float deltaTime) {
  if (_isPaused) return;
  _secondsPassedSessionUnscaled += deltaTime;
  const float scaled = deltaTime * TimeScale;
  _secondsPassedSessionScaled += scaled;
  auto keepAlive = SharedSelf();
  // A failing handler is logged; the others (and later ticks) still run.
  _frameTickAction.RaiseGuarded("FrameTick", deltaTime, TimeScale);
}

void TimekeeperModel::OnModelDestroy() {
  _frameTickAction.Clear();
}

}  // namespace sumfire
