#pragma once
// What the state views of the play scenes (the campaign level, the versus game) share: the
// parts the scene builder hands them, the running state held weakly, the opening
// (PlayOpening) and the questions hidden while the state's clock is paused. TState is the
// state class the view shows (with `Timekeeper()`); SetCensored hides or shows the questions.

#include <memory>
#include <utility>

#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/game_state.hpp"
#include "scenes/play_opening.hpp"

namespace sumfire {

template <typename TGame, typename TState, typename TParts>
class PlayStateView : public MonoGameStateView<TGame> {
 public:
  using Parts = TParts;

  PlayStateView() = default;
  explicit PlayStateView(TParts parts) : _parts(std::move(parts)) {}
  PlayStateView(const PlayStateView& other)
      : MonoGameStateView<TGame>(other), _parts(other._parts) {}

  const TParts& GetParts() const { return _parts; }
  bool IsCameraAnimating() const { return _opening.IsCameraAnimating(); }

 protected:
  virtual void SetCensored(bool paused) = 0;

  std::shared_ptr<TState> State() const { return _state.lock(); }
  // Takes the running state (in OnPreStartStateView); none when it is not a TState.
  std::shared_ptr<TState> TakeState() {
    _state = std::dynamic_pointer_cast<TState>(this->GetGameState());
    return State();
  }
  // From now on the questions are hidden while the state's clock is paused.
  void CensorWhilePaused() {
    std::shared_ptr<TState> state = State();
    std::shared_ptr<TimekeeperModel> clock = state ? state->Timekeeper() : nullptr;
    if (!clock) return;
    _pauseChanged = clock->TimePauseStateChangedEvent().Subscribe(
        engine::Lifetime::Of(*this), [this](bool paused) { SetCensored(paused); });
    SetCensored(clock->Paused());
  }
  // After linking the fields: a pause that began before hides their questions now.
  void RefreshCensored() {
    std::shared_ptr<TState> state = State();
    if (std::shared_ptr<TimekeeperModel> clock = state ? state->Timekeeper() : nullptr)
      SetCensored(clock->Paused());
  }
  // The state's end (in OnEndStateView): questions shown, opening stopped, state let go.
  void EndPlayState() {
    _pauseChanged.Reset();
    SetCensored(false);
    _opening.Stop();
    _state.reset();
  }
  void OnDestroyed() override {
    _pauseChanged.Reset();
    _opening.Stop();
    MonoGameStateView<TGame>::OnDestroyed();
  }

  TParts _parts;
  PlayOpening _opening;

 private:
  std::weak_ptr<TState> _state;
  engine::Subscription _pauseChanged;
};

}  // namespace sumfire
