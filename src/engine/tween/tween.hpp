#pragma once
// Tweens: values animated over engine (unscaled) time.
//
// A tween has a delay, a duration, an ease and a loop setting (a count, or -1 for ever,
// restarting or going back and forth). Its start value is read when it starts (after the
// delay), unless a "from" value is given. `Kill` drops a tween where it stands and runs no
// callback; `Complete` jumps to the end value and runs the completion callbacks.
//
// Every tween may name a target (any address; used by "stop every tween of this object" and
// "is this object tweening") and a liveness check: a tween whose check fails is killed on its
// next step without touching the target again, so a tween never outlives what it animates.
//
// Sequences place tweens, intervals and callbacks on a timeline: `Append` adds after the
// end, `Join` runs together with the previously added item, `Insert` at a given time.
// Inserted callbacks run when the timeline passes them going forward (every run of a
// restarting loop; not on the way back of a yo-yo).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/tween/ease.hpp"

namespace sumfire::engine::tween {

enum class LoopType { Restart, Yoyo };

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Configuration. Changing it after the tween started is allowed but takes effect only for
  // what has not happened yet.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // loops: number of runs (1 = once), -1 = for ever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetTarget(const void* target);
  // The tween stops on its own when this returns false.
  Tween& SetAliveCheck(std::function<bool()> alive);
  Tween& OnStart(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);

  // Drops the tween; no callback runs.
  void Kill();
  // Jumps to the end (the end of the current run for endless loops) and runs the callbacks
  // that were still due. A tween whose target is gone is killed instead.
  void Complete();

  bool IsKilled() const { return _killed; }
  bool IsCompleted() const { return _completed; }
  // Neither killed nor completed.
  bool IsActive() const { return !_killed && !_completed; }
  bool HasStarted() const { return _started; }
  // The tween belongs to a sequence and is driven by it.
  bool IsNested() const { return _nested; }

  float Delay() const { return _delay; }
  int Loops() const { return _loops; }
  Ease GetEase() const { return _ease; }
  // Length of one run, without the delay.
  virtual float Duration() const = 0;
  // Delay plus every run; infinity when looping for ever.
  float TotalDuration() const;
  // Time played so far, delay included.
  float Elapsed() const { return _elapsed; }
  const void* Target() const { return _target; }
  // This tween or one nested in it animates that target.
  virtual bool Targets(const void* target) const;
  // Every liveness check (its own and those of nested tweens) passes.
  virtual bool IsAlive() const;

  // Advances by dt seconds. True when the tween is finished (completed or killed). Called by
  // the runner; calling it on a nested tween is a misuse and does nothing.
  bool Step(float dt);

 protected:
  Tween() = default;
  // Reads the start values (called once, when the tween first starts).
  virtual void Begin() {}
  // Shows the state at linear progress t in [0, 1] of one run (ease not applied yet).
  virtual void Render(float t, bool forward) = 0;
  // A new run of a restarting loop begins (sequences rewind their bookkeeping).
  virtual void OnLoopRestart() {}
  // Moves to `time` (delay included, 0..TotalDuration) and runs the callbacks crossed.
  void GotoTime(float time);
  void SetNested() { _nested = true; }
  bool Killed() const { return _killed; }

 private:
  friend class Sequence;
  void Start();
  void FinishCallbacks();

  float _delay = 0;
  Ease _ease = kDefaultEase;
  int _loops = 1;
  LoopType _loopType = LoopType::Restart;
  const void* _target = nullptr;
  std::function<bool()> _alive;
  std::vector<std::function<void()>> _onStart;
  std::vector<std::function<void()>> _onComplete;

  float _elapsed = 0;
  float _lastTime = -1;  // last GotoTime position; -1 = never
  int _lastLoop = -1;
  bool _started = false;
  bool _completed = false;
  bool _killed = false;
  bool _nested = false;
  bool _inCallbacks = false;
  bool _endReached = false;
};

// A value read through a getter when the tween starts and written through a setter.
template <typename T>
class ValueTween final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  ValueTween(Getter getter, Setter setter, T to, float duration)
      : _getter(std::move(getter)), _setter(std::move(setter)), _to(to), _duration(duration) {}

  // Starts from this value instead of the current one. With applyNow the target jumps to it
  // at once (a tween "from" somewhere back to where it is).
  ValueTween& From(T from, bool applyNow = true) {
    _from = from;
    if (applyNow && _setter) _setter(from);
    return *this;
  }
  // The end value is start + to.
  ValueTween& SetRelative(bool relative = true) {
    _relative = relative;
    return *this;
  }
  ValueTween& ChangeEndValue(T to) {
    _to = to;
    if (HasStarted()) _end = _relative ? Add(_start, to) : to;
    return *this;
  }

  float Duration() const override { return _duration; }
  const T& StartValue() const { return _start; }
  const T& EndValue() const { return _end; }

 protected:
  void Begin() override {
    _start = _from ? *_from : _getter();
    _end = _relative ? Add(_start, _to) : _to;
  }
  void Render(float t, bool) override {
    const float e = Evaluate(GetEase(), t);
    _setter(Lerp(_start, _end, e));
  }

 private:
  static T Add(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, Color>) {
      return Color{a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    } else {
      return a + b;
    }
  }
  static float Lerp(float a, float b, float e) { return a + (b - a) * e; }
  static Vector2 Lerp(Vector2 a, Vector2 b, float e) { return a + (b - a) * e; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float e) { return a + (b - a) * e; }
  static Color Lerp(Color a, Color b, float e) {
    return {Lerp(a.r, b.r, e), Lerp(a.g, b.g, e), Lerp(a.b, b.b, e), Lerp(a.a, b.a, e)};
  }

  Getter _getter;
  Setter _setter;
  T _to{};
  std::optional<T> _from;
  bool _relative = false;
  float _duration;
  T _start{};
  T _end{};
};

template <typename T>
std::shared_ptr<ValueTween<T>> To(typename ValueTween<T>::Getter getter,
                                  typename ValueTween<T>::Setter setter, T to, float duration) {
  return std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), to, duration);
}

// A tween with hand-written behaviour: `begin` runs when it starts, `render` gets the eased
// progress (and the linear one) of the current run.
class FunctionTween final : public Tween {
 public:
  using Begin_ = std::function<void()>;
  using Render_ = std::function<void(float eased, float linear)>;
  FunctionTween(float duration, Begin_ begin, Render_ render)
      : _duration(duration), _begin(std::move(begin)), _render(std::move(render)) {}
  float Duration() const override { return _duration; }

 protected:
  void Begin() override {
    if (_begin) _begin();
  }
  void Render(float t, bool) override {
    if (_render) _render(Evaluate(GetEase(), t), t);
  }

 private:
  float _duration;
  Begin_ _begin;
  Render_ _render;
};

std::shared_ptr<FunctionTween> Custom(float duration, FunctionTween::Begin_ begin,
                                      FunctionTween::Render_ render);

// Tweens, intervals and callbacks on one timeline. Nested tweens must not be played on their
// own. Sequences default to a linear ease (applied to the timeline as a whole).
class Sequence final : public Tween {
 public:
  Sequence();
  Sequence& Append(TweenPtr tween);
  // Starts together with the item added last (at its start time).
  Sequence& Join(TweenPtr tween);
  Sequence& Insert(float atTime, TweenPtr tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything already placed later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atTime, std::function<void()> callback);

  float Duration() const override { return _duration; }
  bool Targets(const void* target) const override;
  bool IsAlive() const override;
  bool Empty() const { return _items.empty() && _callbacks.empty(); }

 protected:
  void Render(float t, bool forward) override;
  void OnLoopRestart() override;

 private:
  struct Item {
    float at;
    TweenPtr tween;
  };
  struct Callback {
    float at;
    std::function<void()> fn;
  };
  void Place(float at, TweenPtr tween);

  std::vector<Item> _items;
  std::vector<Callback> _callbacks;
  float _duration = 0;
  float _lastJoinAt = 0;
  float _playhead = -1;  // sequence time last rendered; -1 = before the start
};

SequencePtr MakeSequence();

}  // namespace sumfire::engine::tween
