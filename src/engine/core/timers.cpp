/*
 * Keeps timed calls in a list and makes the due ones when Run is given the current time. After
 * adds a single call, and Every turns such an entry into a repeating one. Run picks the due
 * entries first, orders them and then calls them, so callbacks may add or cancel timers freely.
 * Cancelling only marks an entry; the end of Run removes it.
 */
#include "engine/core/timers.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/behaviour.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace sumfire::engine {

namespace detail {
struct TimerState;
}

namespace {
constexpr double kTimeTolerance = 1e-9;
}

namespace detail {
struct TimerState {
  double due = 0;
  double interval = 0;
  bool repeating = false;
  std::function<void()> call;
  Lifetime owner;
  std::uint64_t order = 0;
  std::uint64_t createdInRun = 0;
  bool over = false;  // finished or cancelled

  bool Live() const { return !over && owner.Alive(); }
};
}  // namespace detail

void TimerHandle::Cancel() {
  if (auto state = _state.lock()) {
    state->over = true;
    state->call = nullptr;
  }
}

bool TimerHandle::IsActive() const {
  auto state = _state.lock();
  return state && state->Live();
}

Timers::Timers() = default;
Timers::~Timers() = default;

TimerHandle Timers::After(double now, double delaySeconds, std::function<void()> call,
                          Lifetime owner) {
  auto state = std::make_shared<detail::TimerState>();
  // A negative delay counts as zero.
  state->due = now + std::max(0.0, delaySeconds);
  state->call = std::move(call);
  state->owner = std::move(owner);
  state->order = _nextOrder++;
  // Scheduled inside a run: not eligible before the next run.
  state->createdInRun = _running ? _runStamp : 0;
  _timers.push_back(state);
  return TimerHandle(state);
}

TimerHandle Timers::Every(double now, double firstDelaySeconds, double intervalSeconds,
                          std::function<void()> call, Lifetime owner) {
  TimerHandle handle = After(now, firstDelaySeconds, std::move(call), std::move(owner));
  // Relies on After having just appended its entry at the end of the list.
  auto state = _timers.back();
  state->repeating = true;
  state->interval = std::max(0.0, intervalSeconds);
  return handle;
}

void Timers::Run(double now) {
  // Engine time is a sum of frame times; a call due at 1.0 s must not miss the frame whose
  // summed time reads 0.9999999999.
  now += kTimeTolerance;
  ++_runStamp;
  _running = true;
  std::vector<std::shared_ptr<detail::TimerState>> due;
  for (const auto& t : _timers)
    if (t->Live() && t->due <= now && t->createdInRun != _runStamp) due.push_back(t);
  // Calls run by due time, and equal times in the order of scheduling.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a->due != b->due ? a->due < b->due : a->order < b->order;
  });
  for (const auto& t : due) {
    // An earlier callback in this run may have cancelled this timer or destroyed its owner.
    if (!t->Live()) continue;
    std::function<void()> call = t->call;  // the callback may cancel its own timer
    if (t->repeating) {
      // Advances from the planned time, not from `now`, so the rhythm does not drift. Each run
      // makes one call at most: with due 1.0, interval 0.5 and a run at 2.2, it calls once and
      // leaves due at 1.5 for the next run.
      t->due += t->interval;
      // Without an interval the due time follows the current time, giving one call per run.
      if (t->interval <= 0) t->due = now - kTimeTolerance;
    } else {
      // Marked before the call, so the handle already reads as inactive inside the callback.
      t->over = true;
      t->call = nullptr;
    }
    try {
      if (call) call();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in a timed call: ") + e.what());
    } catch (...) {
      Log::Error("Unknown exception in a timed call");
    }
  }
  _running = false;
  // Removal waits until the calls are done and also drops timers whose owner has gone.
  std::erase_if(_timers, [](const auto& t) { return !t->Live(); });
}

void Timers::CancelAll() {
  // Entries are marked as well as removed, because a run in progress holds its own list and checks
  // the mark before each call.
  for (auto& t : _timers) {
    t->over = true;
    t->call = nullptr;
  }
  _timers.clear();
}

std::size_t Timers::Count() const {
  return static_cast<std::size_t>(
      std::count_if(_timers.begin(), _timers.end(), [](const auto& t) { return t->Live(); }));
}

}  // namespace sumfire::engine
