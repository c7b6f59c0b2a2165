/*
 * Moves tweens and sequences through time. Step adds the frame time and hands the total to
 * GotoTime, which starts the tween after its delay, finds the current run, renders it and fires
 * completion callbacks at the end. A sequence is a tween whose Render turns progress into a time
 * on its own timeline and calls GotoTime on its nested tweens, so they are not stepped themselves.
 * Callbacks may kill the tween, so the killed flag is tested again after user code has run. Tweens
 * have to join a sequence before they start.
 */
#include "engine/tween/tween.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/log.hpp"

namespace sumfire::engine::tween {

Tween& Tween::SetDelay(float seconds) {
  _delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  _ease = ease;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  _loops = loops < 0 ? -1 : std::max(1, loops);
  _loopType = type;
  return *this;
}
Tween& Tween::SetTarget(const void* target) {
  _target = target;
  return *this;
}
Tween& Tween::SetAliveCheck(std::function<bool()> alive) {
  _alive = std::move(alive);
  return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
  if (callback) _onStart.push_back(std::move(callback));
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (callback) _onComplete.push_back(std::move(callback));
  return *this;
}

float Tween::TotalDuration() const {
  if (_loops < 0) return std::numeric_limits<float>::infinity();
  // The delay counts once, not per run: delay 0.5, duration 2 and 3 loops give 6.5.
  return _delay + Duration() * static_cast<float>(_loops);
}

bool Tween::Targets(const void* target) const {
  return target != nullptr && _target == target;
}

bool Tween::IsAlive() const {
  return !_alive || _alive();
}

void Tween::Kill() {
  _killed = true;
}

void Tween::Start() {
  _started = true;
  Begin();
  // Copy: a callback may add callbacks.
  auto callbacks = _onStart;
  for (auto& callback : callbacks) {
    if (_killed) return;
    callback();
  }
}

void Tween::FinishCallbacks() {
  if (_inCallbacks) return;
  _inCallbacks = true;
  // Clears the flag on every way out, including an exception from a callback; otherwise completion
  // callbacks would stay blocked.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{_inCallbacks};
  auto callbacks = _onComplete;
  for (auto& callback : callbacks) {
    if (_killed) return;
    callback();
  }
}

void Tween::GotoTime(float time) {
  if (_killed) return;
  const float total = TotalDuration();
  time = std::clamp(time, 0.0f, total);
  // Asking for the same position again renders nothing and repeats no callback.
  if (time == _lastTime) return;
  _lastTime = time;
  if (time < _delay) {
    _endReached = false;
    // Moved back into the delay: a started tween shows its start state, while one that never
    // started has no start value to show.
    if (_started) {
      _lastLoop = 0;
      Render(0.0f, true);
    }
    return;
  }
  if (!_started) {
    Start();
    if (_killed) return;
  }
  const float duration = Duration();
  const bool atEnd = time >= total;
  if (duration <= 0.0f) {
    Render(1.0f, true);
  } else {
    int loop;
    float local;
    if (atEnd) {
      // With no delay and three runs of 2 s, the floor below would turn time 6 into run 3 at local
      // time 0; the end belongs to run 2 at its full length.
      loop = _loops - 1;
      local = duration;
    } else {
      // With delay 0.5 and duration 2, time 3 gives played 2.5, run 1 and local 0.5; t is 0.25, or
      // 0.75 on the way back of a yo-yo.
      const float played = time - _delay;
      loop = static_cast<int>(std::floor(played / duration));
      local = played - static_cast<float>(loop) * duration;
    }
    if (_lastLoop >= 0 && loop > _lastLoop) {
      // Show the end of the run that was left before the next one begins.
      const bool forward = _loopType == LoopType::Restart || _lastLoop % 2 == 0;
      Render(forward ? 1.0f : 0.0f, forward);
      if (_killed) return;
      if (_loopType == LoopType::Restart) OnLoopRestart();
      if (_killed) return;
    }
    _lastLoop = loop;
    const bool forward = _loopType == LoopType::Restart || loop % 2 == 0;
    float t = local / duration;
    if (!forward) t = 1.0f - t;
    Render(t, forward);
  }
  if (_killed) return;
  if (atEnd) {
    if (!_endReached) {
      _endReached = true;
      // A nested tween is not marked completed here, since its sequence may rewind it and reach
      // the end again.
      if (!_nested) _completed = true;
      FinishCallbacks();
    }
  } else {
    _endReached = false;
  }
}

bool Tween::Step(float dt) {
  if (_nested) return false;
  if (!IsActive()) return true;
  if (!IsAlive()) {
    Kill();
    return true;
  }
  _elapsed += std::max(0.0f, dt);
  GotoTime(_elapsed);
  if (!_killed && _elapsed >= TotalDuration()) _completed = true;
  return !IsActive();
}

void Tween::Complete() {
  if (!IsActive() || _inCallbacks) return;
  if (!IsAlive()) {
    Kill();
    return;
  }
  if (_loops < 0) {
    // Endless: finish the run in progress.
    if (!_started) {
      Start();
      if (_killed) return;
    }
    // No run rendered yet counts as run 0; a yo-yo on an odd run ends at 0 rather than 1.
    const int loop = std::max(_lastLoop, 0);
    const bool forward = _loopType == LoopType::Restart || loop % 2 == 0;
    Render(forward ? 1.0f : 0.0f, forward);
    if (_killed) return;
    _completed = true;
    FinishCallbacks();
    return;
  }
  _elapsed = TotalDuration();
  GotoTime(_elapsed);
  if (!_killed) _completed = true;
}

std::shared_ptr<FunctionTween> Custom(float duration, FunctionTween::Begin_ begin,
                                      FunctionTween::Render_ render) {
  return std::make_shared<FunctionTween>(duration, std::move(begin), std::move(render));
}

// ---------------------------------------------------------------------------------------

Sequence::Sequence() {
  // Nested tweens bring their own easing; the default OutQuad would bend the timeline too, showing
  // 1.5 s of a 2 s sequence at half time.
  SetEase(Ease::Linear);
}

void Sequence::Place(float at, TweenPtr tween) {
  if (!tween) throw std::invalid_argument("A sequence cannot hold an empty tween");
  if (tween.get() == this) throw std::invalid_argument("A sequence cannot hold itself");
  if (tween->IsNested() || tween->HasStarted() || tween->Elapsed() > 0 || tween->IsCompleted() ||
      tween->IsKilled())
    throw std::logic_error("A tween that is nested or already playing cannot join a sequence");
  if (tween->Loops() < 0) {
    Log::Warning("A tween looping for ever was added to a sequence; it plays once there");
    tween->SetLoops(1, tween->_loopType);
  }
  tween->SetNested();
  at = std::max(0.0f, at);
  // TotalDuration is read now, so a delay or loop count changed later does not lengthen the
  // sequence.
  _duration = std::max(_duration, at + tween->TotalDuration());
  _lastJoinAt = at;
  _items.push_back(Item{at, std::move(tween)});
}

Sequence& Sequence::Append(TweenPtr tween) {
  Place(_duration, std::move(tween));
  return *this;
}
Sequence& Sequence::Join(TweenPtr tween) {
  Place(_lastJoinAt, std::move(tween));
  return *this;
}
Sequence& Sequence::Insert(float atTime, TweenPtr tween) {
  Place(atTime, std::move(tween));
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  // The join position stays put: a Join after an interval still starts with the last placed tween.
  _duration += std::max(0.0f, seconds);
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  seconds = std::max(0.0f, seconds);
  for (auto& item : _items) item.at += seconds;
  for (auto& callback : _callbacks) callback.at += seconds;
  _lastJoinAt += seconds;
  _duration += seconds;
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (callback) _callbacks.push_back(Callback{_duration, std::move(callback)});
  return *this;
}
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (callback) {
    atTime = std::max(0.0f, atTime);
    _callbacks.push_back(Callback{atTime, std::move(callback)});
    _duration = std::max(_duration, atTime);
  }
  return *this;
}

bool Sequence::Targets(const void* target) const {
  if (Tween::Targets(target)) return true;
  return std::any_of(_items.begin(), _items.end(),
                     [target](const Item& item) { return item.tween->Targets(target); });
}

bool Sequence::IsAlive() const {
  if (!Tween::IsAlive()) return false;
  // One dead nested tween makes the whole sequence count as dead, so its next step kills it.
  return std::all_of(_items.begin(), _items.end(),
                     [](const Item& item) { return item.tween->IsAlive(); });
}

void Sequence::OnLoopRestart() {
  // Rewind every nested tween, last placed first, so that earlier tweens of one property
  // leave their start values showing.
  for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
    if (it->tween->HasStarted()) it->tween->GotoTime(0.0f);
    if (Killed()) return;
  }
  // Back before the start, so that a callback at time 0 runs again; it also keeps the next render
  // from being taken as a backward move.
  _playhead = -1;
}

void Sequence::Render(float t, bool) {
  const float eased = Evaluate(GetEase(), t);
  const float time = std::clamp(eased * _duration, 0.0f, _duration);
  const bool backward = time < _playhead;
  const float before = _playhead;
  _playhead = time;
  auto visit = [&](Item& item) {
    if (time < item.at) {
      if (backward && item.tween->HasStarted()) item.tween->GotoTime(0.0f);
    } else {
      item.tween->GotoTime(time - item.at);
    }
  };
  // Copy the shared pointers: a callback may destroy whatever holds the sequence.
  auto self = shared_from_this();
  if (!backward) {
    std::size_t nextCallback = 0;
    // Callbacks run in time order among the tweens: handle each item, then the callbacks
    // whose time has been passed.
    std::vector<std::size_t> due;
    // The start is exclusive and the end inclusive: a move from 0.9 to 1.1 runs a callback at 1.0
    // once, and the initial -1 lets one at 0 run.
    for (std::size_t i = 0; i < _callbacks.size(); ++i)
      if (_callbacks[i].at > before && _callbacks[i].at <= time) due.push_back(i);
    std::stable_sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
      return _callbacks[a].at < _callbacks[b].at;
    });
    for (auto& item : _items) {
      while (nextCallback < due.size() && _callbacks[due[nextCallback]].at <= item.at) {
        // Copied out first, because a callback that adds another may reallocate the vector.
        auto fn = _callbacks[due[nextCallback++]].fn;
        fn();
        if (Killed()) return;
      }
      visit(item);
      if (Killed()) return;
    }
    while (nextCallback < due.size()) {
      auto fn = _callbacks[due[nextCallback++]].fn;
      fn();
      if (Killed()) return;
    }
  } else {
    // Going back visits items in reverse, so where several animate one property, the earliest
    // placed writes last and its value shows.
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
      visit(*it);
      if (Killed()) return;
    }
  }
}

SequencePtr MakeSequence() {
  // Render calls shared_from_this, so a sequence has to be owned by a shared pointer.
  return std::make_shared<Sequence>();
}

}  // namespace sumfire::engine::tween
