#pragma once
// The scene's frame clock. Models that need time subscribe to its frame tick and receive
// (deltaTime, timeScale); they multiply the two where they want game time. Pausing stops
// every tick (and both clocks).
//
// A tick calls the handlers subscribed when it began; a handler that throws is logged and the
// others still run. Handlers of models return at once when their model IsDestroyed; handlers
// that may outlive their object use the owner-checked form of ListenToFrameTick.

#include <cstdint>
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

  // Appends a handler; the id removes exactly this subscription.
  std::uint64_t ListenToFrameTick(FrameTickHandler callback);
  // Appends a handler removable by key.
  std::uint64_t ListenToFrameTick(engine::HandlerKey key, FrameTickHandler callback);
  // Member handler: clock.ListenToFrameTick<&Foo::OnTick>(this).
  template <auto Member, typename Target>
  std::uint64_t ListenToFrameTick(Target* object) {
    return _frameTickAction.template Add<Member>(object);
  }
  // A handler that is skipped once `owner` has expired (safe for objects that may be freed
  // while subscribed).
  template <typename Owner>
  std::uint64_t ListenToFrameTick(const std::weak_ptr<Owner>& owner, FrameTickHandler callback) {
    return _frameTickAction.Add([owner, cb = std::move(callback)](float dt, float scale) {
      if (auto alive = owner.lock()) cb(dt, scale);
    });
  }
  // Each removes one subscription.
  bool UnlistenFromFrameTick(std::uint64_t id) { return _frameTickAction.Remove(id); }
  bool UnlistenFromFrameTick(engine::HandlerKey key) { return _frameTickAction.Remove(key); }
  template <auto Member, typename Target>
  bool UnlistenFromFrameTick(Target* object) {
    return _frameTickAction.template Remove<Member>(object);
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
