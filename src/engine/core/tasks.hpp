#pragma once
// Cooperative tasks on the main thread, resumed by the application in the frame's
// timers-and-tasks step on engine time (unscaled seconds).
//
// A task is a C++20 coroutine returning `Task`:
//
//   Task Blink(ObjectRef<SceneObject> target) {
//     for (;;) {
//       co_await WaitSeconds(0.5);
//       if (!target) co_return;
//       target->SetActive(!target->ActiveSelf());
//     }
//   }
//   auto handle = app.Tasks().Start(Blink(obj), Lifetime::Of(*this));
//
// or a step function (`Tasks::StartSteps`) that is called once per step and returns what to
// wait for next.
//
// Rules:
// - `Start` runs the task at once up to its first wait (like any synchronous call);
// - a task resumes at most once per frame, and never in the frame in which its wait began;
// - `WaitSeconds(s)` resumes in the first later tasks step at which engine time >= the time
//   of the wait + s (s <= 0: the next frame); `NextFrame()` resumes in the next frame's
//   tasks step; `WaitUntil(predicate)` checks the predicate in every later tasks step and
//   resumes once it is true (a throwing predicate ends the task);
// - `Cancel` ends a task at its current wait (its locals are destroyed); cancelling a task
//   from inside itself ends it when it next waits; a destroyed owner cancels its tasks;
// - an exception escaping a task is logged as an error and ends that task only.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/timers.hpp"

namespace sumfire::engine {

namespace detail {
struct TaskState;

// What a suspended task waits for.
struct TaskWait {
  enum class Kind { NextFrame, Seconds, Until };
  Kind kind = Kind::NextFrame;
  double seconds = 0;
  std::function<bool()> until;
};
}  // namespace detail

// The return type of a task coroutine. Move-only; hand it to Tasks::Start.
class Task {
 public:
  struct promise_type {
    detail::TaskWait wait;
    std::exception_ptr error;

    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  Task() = default;
  Task(Task&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (_handle) _handle.destroy();
  }

  bool Valid() const { return static_cast<bool>(_handle); }
  // Gives up ownership of the coroutine (used by Tasks).
  std::coroutine_handle<promise_type> Release() { return std::exchange(_handle, nullptr); }

 private:
  explicit Task(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
  std::coroutine_handle<promise_type> _handle;
};

namespace detail {
struct WaitAwaiter {
  TaskWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> handle) {
    handle.promise().wait = std::move(wait);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// co_await-able waits for task coroutines.
inline detail::WaitAwaiter WaitSeconds(double seconds) {
  return {detail::TaskWait{detail::TaskWait::Kind::Seconds, seconds, {}}};
}
inline detail::WaitAwaiter NextFrame() {
  return {detail::TaskWait{}};
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {detail::TaskWait{detail::TaskWait::Kind::Until, 0, std::move(predicate)}};
}

// What a step function wants after a step.
struct TaskStep {
  enum class Kind { Done, NextFrame, Seconds };
  Kind kind = Kind::Done;
  double seconds = 0;
  static TaskStep Done() { return {Kind::Done, 0}; }
  static TaskStep NextFrame() { return {Kind::NextFrame, 0}; }
  static TaskStep Seconds(double s) { return {Kind::Seconds, s}; }
};

// Copyable handle of a running task. Dropping the handle does not cancel.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::weak_ptr<detail::TaskState> state) : _state(std::move(state)) {}
  void Cancel();
  // Started and neither finished, failed, cancelled nor orphaned by its owner.
  bool IsRunning() const;

 private:
  std::weak_ptr<detail::TaskState> _state;
};

class Tasks {
 public:
  // `clock` gives the engine time and `frame` the number of the current (or last) frame;
  // the application passes its own.
  Tasks(std::function<double()> clock, std::function<std::uint64_t()> frame);
  ~Tasks();
  Tasks(const Tasks&) = delete;
  Tasks& operator=(const Tasks&) = delete;

  TaskHandle Start(Task task, Lifetime owner = {});
  // Calls `step` at once and then as it asks, until it returns TaskStep::Done().
  TaskHandle StartSteps(std::function<TaskStep()> step, Lifetime owner = {});

  // Resumes the tasks that are due (the frame step of the current frame).
  void Run();
  void CancelAll();
  std::size_t Count() const;

 private:
  void Resume(detail::TaskState& state);

  std::function<double()> _clock;
  std::function<std::uint64_t()> _frameOf;
  std::vector<std::shared_ptr<detail::TaskState>> _tasks;
};

}  // namespace sumfire::engine
