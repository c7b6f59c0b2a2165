/*
 * Steps a list of tweens once per update and drops the ones that have finished or joined a
 * sequence. Newly played tweens wait in a second list until the next update, so callbacks can play
 * tweens without changing the list being walked. Queries and kills look at both lists, and skip
 * nested tweens because their sequence stands for them.
 */
#include "engine/tween/runner.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/log.hpp"

namespace sumfire::engine::tween {

void TweenRunner::PlayTween(const TweenPtr& tween) {
  if (!tween) return;
  if (tween->IsNested())
    throw std::logic_error("A tween inside a sequence cannot be played on its own");
  // Playing a tween twice must not list it twice, or it would advance by dt twice in each update.
  auto known = [&](const std::vector<TweenPtr>& list) {
    return std::find(list.begin(), list.end(), tween) != list.end();
  };
  if (known(_active) || known(_pending)) return;
  _pending.push_back(tween);
}

void TweenRunner::Update(float dt) {
  if (!_pending.empty()) {
    _active.insert(_active.end(), _pending.begin(), _pending.end());
    _pending.clear();
  }
  const std::size_t count = _active.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenPtr tween = _active[i];
    try {
      tween->Step(dt);
    } catch (const std::exception& e) {
      // One failing callback ends its own tween; the rest of the list is still stepped.
      Log::Error(std::string("Tween callback failed: ") + e.what());
      tween->Kill();
    } catch (...) {
      Log::Error("Tween callback failed");
      tween->Kill();
    }
  }
  // Tweens moved into a sequence since they were played are driven by the sequence now.
  std::erase_if(_active, [](const TweenPtr& t) { return !t->IsActive() || t->IsNested(); });
}

int TweenRunner::Kill(const void* target, bool complete) {
  if (target == nullptr) return 0;
  // Works on a copy because completing runs user callbacks, which may play further tweens and so
  // grow the pending list.
  std::vector<TweenPtr> all = _active;
  all.insert(all.end(), _pending.begin(), _pending.end());
  int n = 0;
  for (auto& tween : all) {
    // A sequence matches through its nested tweens, so stopping one object's tweens stops the
    // whole sequence that animates it.
    if (!tween->IsActive() || tween->IsNested() || !tween->Targets(target)) continue;
    ++n;
    if (complete) {
      tween->Complete();
      if (tween->IsActive()) tween->Kill();
    } else {
      tween->Kill();
    }
  }
  return n;
}

bool TweenRunner::IsTweening(const void* target) const {
  auto match = [target](const TweenPtr& t) {
    return t->IsActive() && !t->IsNested() && t->Targets(target);
  };
  return std::any_of(_active.begin(), _active.end(), match) ||
         std::any_of(_pending.begin(), _pending.end(), match);
}

void TweenRunner::KillAll(bool complete) {
  std::vector<TweenPtr> all = _active;
  all.insert(all.end(), _pending.begin(), _pending.end());
  for (auto& tween : all) {
    if (tween->IsNested()) continue;
    if (complete) tween->Complete();
    tween->Kill();
  }
  _active.clear();
  _pending.clear();
}

std::size_t TweenRunner::ActiveCount() const {
  auto active = [](const TweenPtr& t) { return t->IsActive() && !t->IsNested(); };
  return static_cast<std::size_t>(std::count_if(_active.begin(), _active.end(), active) +
                                  std::count_if(_pending.begin(), _pending.end(), active));
}

}  // namespace sumfire::engine::tween
