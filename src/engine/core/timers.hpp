#pragma once
// Delayed and repeating calls on engine time (unscaled seconds), run by the application in
// the frame's timers-and-tasks step, on the main thread.
//
// Rules:
// - a delayed call runs once, in the first timers step at which engine time >= the time it
//   was scheduled + its delay; never inside the timers step that is running when it was
//   scheduled (a call scheduled from a timer with delay 0 runs in the next frame);
// - a repeating call runs first after `firstDelay`, then every `interval` after the previous
//   due time, at most once per frame (a frame longer than the interval does not run it
//   several times; the schedule keeps its cadence);
// - calls due in the same step run in order of due time, then of scheduling;
// - `Cancel` stops a call (also from inside its own callback); an owner that is destroyed
//   cancels its calls (checked before each run);
// - an exception thrown by a call is logged as an error; a delayed call is then over, a
//   repeating call goes on at its next interval.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/lifetime.hpp"

namespace sumfire::engine {

namespace detail {
struct TimerState;
}

// Copyable handle of a delayed or repeating call. Dropping the handle does not cancel.
class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::weak_ptr<detail::TimerState> state) : _state(std::move(state)) {}
  // Harmless when already finished or cancelled.
  void Cancel();
  // Scheduled and neither finished, cancelled nor orphaned by its owner.
  bool IsActive() const;

 private:
  std::weak_ptr<detail::TimerState> _state;
};

class Timers {
 public:
  Timers();
  ~Timers();
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  // `now` is the engine time at scheduling (the application passes its clock).
  TimerHandle After(double now, double delaySeconds, std::function<void()> call,
                    Lifetime owner = {});
  TimerHandle Every(double now, double firstDelaySeconds, double intervalSeconds,
                    std::function<void()> call, Lifetime owner = {});

  // Runs the calls due at `now` (the frame step).
  void Run(double now);
  void CancelAll();
  // Calls still scheduled.
  std::size_t Count() const;

 private:
  std::vector<std::shared_ptr<detail::TimerState>> _timers;
  std::uint64_t _nextOrder = 1;
  std::uint64_t _runStamp = 0;
  bool _running = false;
};

}  // namespace sumfire::engine
