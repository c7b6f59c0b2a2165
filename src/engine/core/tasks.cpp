/*
 * Keeps a list of suspended coroutines and step functions and continues each when its wait is
 * over. Start and StartSteps run the first part at once through Resume, which stores what the task
 * waits for next; Run later tests those waits and calls Resume again. Cancelling goes through
 * TaskState::Release, which also frees the coroutine. Handles hold weak references, so the list
 * decides how long a task lives.
 */
#include "engine/core/tasks.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace sumfire::engine {

namespace detail {
struct TaskState {
  std::coroutine_handle<Task::promise_type> coroutine;
  std::function<TaskStep()> step;
  Lifetime owner;
  TaskWait wait;
  double resumeAt = 0;
  std::uint64_t lastFrame = 0;
  bool over = false;
  bool running = false;

  bool Live() const { return !over && owner.Alive(); }
  // A coroutine must not be destroyed while it executes, so a running one is only marked over;
  // Resume calls Release again once it has suspended. Repeated calls are harmless.
  void Release() {
    over = true;
    step = nullptr;
    wait.until = nullptr;
    if (coroutine && !running) {
      coroutine.destroy();
      coroutine = nullptr;
    }
  }
  ~TaskState() {
    if (coroutine) coroutine.destroy();
  }
};
}  // namespace detail

void TaskHandle::Cancel() {
  if (auto state = _state.lock()) state->Release();
}

bool TaskHandle::IsRunning() const {
  auto state = _state.lock();
  return state && state->Live();
}

Tasks::Tasks(std::function<double()> clock, std::function<std::uint64_t()> frame)
    : _clock(std::move(clock)), _frameOf(std::move(frame)) {}

Tasks::~Tasks() {
  CancelAll();
}

TaskHandle Tasks::Start(Task task, Lifetime owner) {
  auto state = std::make_shared<detail::TaskState>();
  state->coroutine = task.Release();
  state->owner = std::move(owner);
  // An empty or moved-from Task has no coroutine and yields a handle that never reads as running.
  if (!state->coroutine) return TaskHandle();
  // Listed before its first run, so a CancelAll made from inside that run reaches it too.
  _tasks.push_back(state);
  Resume(*state);
  return TaskHandle(state);
}

TaskHandle Tasks::StartSteps(std::function<TaskStep()> step, Lifetime owner) {
  auto state = std::make_shared<detail::TaskState>();
  state->step = std::move(step);
  state->owner = std::move(owner);
  if (!state->step) return TaskHandle();
  _tasks.push_back(state);
  Resume(*state);
  return TaskHandle(state);
}

// The caller must hold a shared pointer to `state`, because the task's own code may empty the
// list.
void Tasks::Resume(detail::TaskState& state) {
  state.lastFrame = _frameOf ? _frameOf() : 0;
  state.running = true;
  detail::TaskWait next;
  bool finished = false;
  if (state.coroutine) {
    state.coroutine.resume();
    auto& promise = state.coroutine.promise();
    if (state.coroutine.done()) {
      finished = true;
      if (promise.error) {
        try {
          std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
          Log::Error(std::string("Exception in a task: ") + e.what());
        } catch (...) {
          Log::Error("Unknown exception in a task");
        }
      }
    } else {
      // The awaiter left its wait in the promise just before suspending. Resetting the promise
      // afterwards keeps an old predicate from lingering there.
      next = std::move(promise.wait);
      promise.wait = {};
    }
  } else {
    // Done is the starting value, so a step that throws ends its task.
    TaskStep result = TaskStep::Done();
    try {
      result = state.step();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in a task step: ") + e.what());
    } catch (...) {
      Log::Error("Unknown exception in a task step");
    }
    switch (result.kind) {
      case TaskStep::Kind::Done:
        finished = true;
        break;
      case TaskStep::Kind::NextFrame:
        next.kind = detail::TaskWait::Kind::NextFrame;
        break;
      case TaskStep::Kind::Seconds:
        next.kind = detail::TaskWait::Kind::Seconds;
        next.seconds = result.seconds;
        break;
    }
  }
  state.running = false;
  // `over` is set here if the task was cancelled while running; the second Release can now destroy
  // the coroutine.
  if (finished || state.over) {
    state.Release();
    return;
  }
  if (next.kind == detail::TaskWait::Kind::Seconds && next.seconds <= 0)
    next.kind = detail::TaskWait::Kind::NextFrame;
  // The wait counts from the moment of suspension: at clock 2.0, a wait of 0.5 gives 2.5.
  state.resumeAt = next.kind == detail::TaskWait::Kind::Seconds ? _clock() + next.seconds : 0;
  state.wait = std::move(next);
}

void Tasks::Run() {
  const std::uint64_t frame = _frameOf ? _frameOf() : 0;
  const double now = _clock() + 1e-9;  // see Timers::Run about summed frame times
  // Resumed tasks may start or cancel others. The copy keeps the loop valid and each state alive;
  // new tasks are not visited in this pass.
  auto snapshot = _tasks;
  for (auto& state : snapshot) {
    // A task that last ran in frame 7 is passed over for the rest of frame 7 and considered again
    // from frame 8.
    if (!state->Live() || state->running || state->lastFrame >= frame) continue;
    bool ready = false;
    switch (state->wait.kind) {
      case detail::TaskWait::Kind::NextFrame:
        ready = true;
        break;
      case detail::TaskWait::Kind::Seconds:
        ready = now >= state->resumeAt;
        break;
      case detail::TaskWait::Kind::Until:
        try {
          // An empty predicate counts as fulfilled.
          ready = !state->wait.until || state->wait.until();
        } catch (const std::exception& e) {
          Log::Error(std::string("Exception in a task's wait condition: ") + e.what());
          state->Release();
          continue;
        } catch (...) {
          Log::Error("Unknown exception in a task's wait condition");
          state->Release();
          continue;
        }
        break;
    }
    if (ready) Resume(*state);
  }
  // Also collects tasks whose owner has gone: they are not live, but their coroutine still has to
  // be destroyed.
  std::erase_if(_tasks, [](const auto& state) {
    if (state->Live()) return false;
    state->Release();
    return true;
  });
}

void Tasks::CancelAll() {
  // The list is emptied first, since destroying a coroutine runs the destructors of its locals,
  // and those may call back into this object.
  auto tasks = std::move(_tasks);
  _tasks.clear();
  for (auto& state : tasks) state->Release();
}

std::size_t Tasks::Count() const {
  return static_cast<std::size_t>(
      std::count_if(_tasks.begin(), _tasks.end(), [](const auto& s) { return s->Live(); }));
}

}  // namespace sumfire::engine
