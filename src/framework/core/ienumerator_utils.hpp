#pragma once
// Running a step function ("enumerator") as a cooperative task on the main thread.

#include <functional>

#include "engine/core/application.hpp"
#include "engine/core/tasks.hpp"
#include "engine/core/timers.hpp"

namespace sumfire {

class IEnumeratorUtils {
 public:
  // `moveNext` advances one step and returns false once finished. It runs at once, then
  // again 1 ms (of engine time) later, letting the frame loop run in between, until it
  // finishes, its owner dies or the task is cancelled. On the application given; without a
  // step function nothing runs and the handle is empty.
  static engine::TaskHandle StartAsync(engine::Application& app, std::function<bool()> moveNext,
                                       engine::Lifetime owner = {}) {
    if (!moveNext) return {};
    return app.StartSteps(
        [step = std::move(moveNext)]() {
          return step() ? engine::TaskStep::Seconds(0.001) : engine::TaskStep::Done();
        },
        std::move(owner));
  }
  // The same for a task coroutine (it decides its own waits).
  static engine::TaskHandle StartAsync(engine::Application& app, engine::Task task,
                                       engine::Lifetime owner = {}) {
    if (!task.Valid()) return {};
    return app.StartTask(std::move(task), std::move(owner));
  }
};

}  // namespace sumfire
