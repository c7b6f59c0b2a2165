#pragma once
// Plays tweens. The engine's frame loop steps the main runner once per frame, after the
// per-frame hooks, with the unscaled frame time. Tweens played while the runner steps start
// with the next step. A played tween that is then added to a sequence (before it started)
// leaves the runner and plays as part of the sequence.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/tween/tween.hpp"

namespace sumfire::engine::tween {

class TweenRunner {
 public:
  // The application's runner, stepped by its frame loop (each application has its own).
  static TweenRunner& Of(Application& app) { return app.EnsureService<TweenRunner>(); }
  static TweenRunner& Of(const SceneObject& object) { return Of(Application::Of(object)); }

  template <typename T>
  std::shared_ptr<T> Play(std::shared_ptr<T> tween) {
    PlayTween(tween);
    return tween;
  }
  void PlayTween(const TweenPtr& tween);

  void Update(float dt);

  // Stops every tween that animates the target ("stop"), or first jumps them to their end
  // and runs their callbacks ("complete"). Returns how many were affected.
  int Kill(const void* target, bool complete = false);
  int Complete(const void* target) { return Kill(target, true); }
  bool IsTweening(const void* target) const;
  void KillAll(bool complete = false);
  // Tweens neither killed nor completed.
  std::size_t ActiveCount() const;

 private:
  std::vector<TweenPtr> _active;
  std::vector<TweenPtr> _pending;
};

}  // namespace sumfire::engine::tween
