#pragma once
// The view of the scene's frame clock: ticks it every frame with the engine's frame time and
// pauses it while the application is in the background, restoring the player's own pause
// state afterwards.

#include <memory>
#include <optional>

#include "engine/core/event.hpp"
#include "framework/core/mono_base_view.hpp"
#include "framework/core/timekeeper_model.hpp"

namespace sumfire {

class TimekeeperView : public MonoBaseView {
 public:
  TimekeeperView() = default;
  TimekeeperView(const TimekeeperView& other) : MonoBaseView(other) {}

  // Pause true means focus lost.
  void OnApplicationPause(bool paused) { OnApplicationFocus(!paused); }
  // Losing focus remembers the clock's pause state (unless one is remembered already) and
  // pauses; regaining it restores the remembered state.
  void OnApplicationFocus(bool hasFocus);

  std::shared_ptr<TimekeeperModel> Model() const { return _model.lock(); }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;
  void OnCreated() override;
  void OnDestroyed() override;
  void OnUpdate(float deltaSeconds) override;

 private:
  std::weak_ptr<TimekeeperModel> _model;
  std::optional<bool> onApplicationPauseState;
  engine::Subscription _pauseSubscription;
  engine::Subscription _focusSubscription;
};

}  // namespace sumfire
