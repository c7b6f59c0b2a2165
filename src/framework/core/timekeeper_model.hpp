#pragma once
// The scene's frame clock. Models that need time subscribe to its frame tick and receive
// (deltaTime, timeScale); they multiply the two where they want game time. Pausing stops
// every tick (and both clocks).
//
// A tick calls the handlers subscribed when it began; a handler that throws is logged and the
// others still run. Handlers of models return at once when their model IsDestroyed; handlers
// that may outlive their object subscribe with a lifetime.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.hpp"
#include "framework/core/base_model.hpp"

namespace sumfire {

class TimekeeperModel : public BaseModel {
 public:
  using FrameTickHandler = std::function<void(float deltaTime, float timeScale)>;

  TimekeeperModel() = default;

  // (paused) whenever Paused changes.
  engine::Event<bool>& TimePauseStateChangedEvent() { return _timePauseStateChangedEvent; }

  // The game's time scale; gameplay writes it directly.
  float TimeScale = 1.0f;

  double SecondsPassedSessionUnscaled() const { return _secondsPassedSessionUnscaled; }
  double SecondsPassedSessionScaled() const { return _secondsPassedSessionScaled; }

  bool Paused() const { return _isPaused; }
  // Stores a different value and raises TimePauseStateChangedEvent; the same value does
  // nothing.
  void SetPaused(bool paused);

  // Appends a handler; dropping or resetting the token removes exactly this subscription.
  [[nodiscard]] engine::Subscription ListenToFrameTick(FrameTickHandler callback);
  // A handler skipped once `life` is over (for objects that may be freed while subscribed).
  [[nodiscard]] engine::Subscription ListenToFrameTick(engine::Lifetime life,
                                                       FrameTickHandler callback);
  // Member handler: `_tick = clock.ListenToFrameTick<&Foo::OnTick>(this);`.
  template <auto Member, typename Target>
  [[nodiscard]] engine::Subscription ListenToFrameTick(Target* object) {
    return _frameTickAction.template Subscribe<Member>(object);
  }
  std::size_t FrameTickListenerCount() const { return _frameTickAction.Count(); }

  // Called by the view every frame: nothing while paused; otherwise advances both clocks and
  // calls every handler with (deltaTime, TimeScale).
  void FrameTick(float deltaTime);

 protected:
  // Drops all frame-tick handlers.
  void OnModelDestroy() override;

 private:
  engine::EventSource<bool> _timePauseStateChangedEvent;
  engine::EventSource<float, float> _frameTickAction;
  double _secondsPassedSessionUnscaled = 0.0;
  double _secondsPassedSessionScaled = 0.0;
  bool _isPaused = false;
};

}  // namespace sumfire
