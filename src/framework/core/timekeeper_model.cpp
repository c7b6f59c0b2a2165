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

std::uint64_t TimekeeperModel::ListenToFrameTick(FrameTickHandler callback) {
  return _frameTickAction.Add(std::move(callback));
}

std::uint64_t TimekeeperModel::ListenToFrameTick(engine::HandlerKey key,
                                                 FrameTickHandler callback) {
  return _frameTickAction.Add(key, std::move(callback));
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
