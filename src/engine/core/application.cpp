/*
 * Drives the frame loop and owns the state around it: the clock, the loaded scene, timers, tasks
 * and phase handlers. Advance moves the clock first and then walks the phases in order, so the
 * work of one frame reads the same time and frame number. LoadScene only records the name while a
 * frame or another load is running; otherwise it carries the load out itself, and both paths end
 * in PerformSceneLoad. Handlers sit in a shared PhaseTable, which RunHandlers keeps alive while
 * they add or remove entries.
 */
#include "engine/core/application.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace sumfire::engine {

namespace {
// Scene loads requested from inside a load (a builder or a teardown hook asking for another
// scene) are chained up to this many times, then left for the next frame.
constexpr int kMaxChainedLoads = 8;

// Clears the flag on every way out of the scope, so an exception leaving Advance does not make all
// later frames throw as re-entrant.
struct FrameScope {
  explicit FrameScope(bool& flag) : flag(flag) { flag = true; }
  ~FrameScope() { flag = false; }
  bool& flag;
};

class FunctionPhase final : public IFramePhase {
 public:
  explicit FunctionPhase(std::function<void(Application&, const FrameInfo&)> run)
      : _run(std::move(run)) {}
  void RunPhase(Application& app, const FrameInfo& frame) override { _run(app, frame); }

 private:
  std::function<void(Application&, const FrameInfo&)> _run;
};
}  // namespace

std::string_view ToString(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input:
      return "Input";
    case FramePhase::Update:
      return "Update";
    case FramePhase::LateUpdate:
      return "LateUpdate";
    case FramePhase::Tasks:
      return "Tasks";
    case FramePhase::Tweens:
      return "Tweens";
    case FramePhase::Contacts:
      return "Contacts";
    case FramePhase::Destroy:
      return "Destroy";
    case FramePhase::SceneLoad:
      return "SceneLoad";
    case FramePhase::Render:
      return "Render";
  }
  return "?";
}

// The task clock lambdas capture this and read the members at each call, so they follow the clock
// without being updated.
Application::Application(ApplicationConfig config)
    : _templates(this),
      _tasks([this] { return _time; }, [this] { return _frame; }),
      _screen(config.screen),
      _safeArea(0, 0, static_cast<float>(config.screen.width),
                static_cast<float>(config.screen.height)) {}

Application::~Application() {
  // Set before the scene is unloaded, because teardown hooks may call LoadScene and must not start
  // a new scene now.
  _shuttingDown = true;
  UnloadScene();
  _pendingScene.clear();
  _timers.CancelAll();
  _tasks.CancelAll();
  _templates.ClearBuilt();
  _services.clear();
  for (auto& list : _phases->lists) list.clear();
  _self.reset();
}

Application& Application::Of(const SceneObject& object) {
  Application* app = object.App();
  if (app == nullptr)
    throw std::logic_error(
        Format("'{0}' belongs to no application (a free template)", object.Path()));
  return *app;
}

Application& Application::Of(const Behaviour& behaviour) {
  return Of(behaviour.Object());
}

void Application::Advance(double deltaSeconds) {
  // Checked before the scope object exists; otherwise its destructor would clear the flag of the
  // frame still running.
  if (_inFrame) throw std::logic_error("Application::Advance was called from inside a frame");
  FrameScope scope(_inFrame);
  // The comparison is false for NaN as well as for negative values, so neither can reach the
  // clock, where a NaN would stay for good.
  const double dt = deltaSeconds > 0 ? deltaSeconds : 0.0;
  _time += dt;
  _delta = static_cast<float>(dt);
  ++_frame;
  const FrameInfo info{_frame, _time, _delta};

  _phase = FramePhase::Input;
  RunHandlers(FramePhase::Input, info);

  _phase = FramePhase::Update;
  if (_scene) _scene->Update(_delta);
  RunHandlers(FramePhase::Update, info);

  _phase = FramePhase::LateUpdate;
  RunHandlers(FramePhase::LateUpdate, info);

  _phase = FramePhase::Tasks;
  _timers.Run(_time);
  _tasks.Run();
  RunHandlers(FramePhase::Tasks, info);

  _phase = FramePhase::Tweens;
  RunHandlers(FramePhase::Tweens, info);

  _phase = FramePhase::Contacts;
  RunHandlers(FramePhase::Contacts, info);

  _phase = FramePhase::Destroy;
  if (_scene) _scene->ProcessDestroys();
  RunHandlers(FramePhase::Destroy, info);

  _phase = FramePhase::SceneLoad;
  // If each load requests another, eight run here and the ninth name stays pending for the next
  // frame, so a cycle of scenes cannot hang the loop.
  for (int i = 0; i < kMaxChainedLoads && !_pendingScene.empty(); ++i) {
    // The request is emptied before the load starts, so a name found here afterwards was requested
    // during that load.
    std::string name = std::exchange(_pendingScene, std::string());
    PerformSceneLoad(name);
  }
  RunHandlers(FramePhase::SceneLoad, info);

  _phase = FramePhase::Render;
  RunHandlers(FramePhase::Render, info);
}

// Runs the handlers registered when the phase begins. One added during the run waits for the next
// run of this phase, since its id is not in the snapshot.
void Application::RunHandlers(FramePhase phase, const FrameInfo& info) {
  auto& list = _phases->lists[static_cast<int>(phase)];
  if (list.empty()) return;
  // A handler may add or remove handlers: run over a snapshot, skip removed ones.
  std::shared_ptr<PhaseTable> table = _phases;
  if (table->snapshots.size() <= table->depth) table->snapshots.emplace_back();
  // The buffer is moved out rather than referenced, because a nested run may grow the snapshots
  // vector and relocate its elements. A nested call at depth 1 takes the second buffer and leaves
  // this one alone.
  std::vector<std::uint64_t> ids = std::move(table->snapshots[table->depth]);
  ++table->depth;
  // Gives the buffer back with its capacity even when an exception escapes. The depth is lowered
  // first so that it indexes the slot the buffer came from.
  struct Restore {
    PhaseTable& table;
    std::vector<std::uint64_t>& ids;
    ~Restore() {
      --table.depth;
      ids.clear();
      table.snapshots[table.depth] = std::move(ids);
    }
  } restore{*table, ids};
  ids.clear();
  for (const auto& entry : list) ids.push_back(entry.id);
  for (std::uint64_t id : ids) {
    // Searched again by id for each handler, as earlier handlers may have shifted or reallocated
    // the list and made iterators or indexes stale.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.id == id; });
    if (it == list.end()) continue;
    auto run = it->run;  // stays alive even if the handler removes itself
    // The name is looked up only for a message (copying it every frame would allocate).
    auto name = [&list, id] {
      auto found =
          std::find_if(list.begin(), list.end(), [id](const auto& e) { return e.id == id; });
      return found != list.end() ? found->name : std::string("removed handler");
    };
    try {
      run(*this, info);
    } catch (const std::exception& e) {
      Log::Error(
          Format("Exception in frame handler '{0}' ({1}): {2}", name(), ToString(phase), e.what()));
    } catch (...) {
      Log::Error(Format("Unknown exception in frame handler '{0}' ({1})", name(), ToString(phase)));
    }
  }
}

// The lambda shares ownership of the handler, so it lives as long as its entry. A null handler
// yields an empty subscription.
Subscription Application::AddPhaseHandler(FramePhase phase, std::shared_ptr<IFramePhase> handler) {
  if (!handler) return {};
  return AddPhaseHandler(phase, "handler", [handler](Application& app, const FrameInfo& frame) {
    handler->RunPhase(app, frame);
  });
}

Subscription Application::AddPhaseHandler(
    FramePhase phase, std::string name,
    std::function<void(Application&, const FrameInfo&)> handler) {
  if (!handler) return {};
  // Ids are unique across all phases, not per list, which lets RemoveById find an entry without
  // knowing its phase.
  const std::uint64_t id = _phases->nextId++;
  _phases->lists[static_cast<int>(phase)].push_back(
      PhaseEntry{id, std::move(name), std::move(handler)});
  return Subscription(_phases, id);
}

bool Application::PhaseTable::RemoveById(std::uint64_t id) {
  for (auto& list : lists) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.id == id; });
    if (it != list.end()) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

void Application::LoadScene(std::string_view name) {
  // Checked before the shutdown test, so an unknown name throws even while shutting down.
  if (!_scenes.Has(name))
    throw std::invalid_argument(Format("Scene '{0}' is not registered", name));
  if (_shuttingDown) {
    Log::Warning(
        Format("Scene '{0}' was requested while the application shuts down; ignored", name));
    return;
  }
  _pendingScene = std::string(name);
  // The loop already running, here or in Advance, picks the name up. Loading at once would tear
  // down a scene whose builder or hooks are still on the stack.
  if (_inFrame || _loading) return;
  for (int i = 0; i < kMaxChainedLoads && !_pendingScene.empty(); ++i) {
    std::string next = std::exchange(_pendingScene, std::string());
    PerformSceneLoad(next);
  }
}

void Application::PerformSceneLoad(const std::string& name) {
  const SceneBuilder* builder = _scenes.Find(name);
  if (builder == nullptr) {
    Log::Error(Format("Scene '{0}' is not registered", name));
    return;
  }
  const SceneBuilder build = *builder;  // a hook may re-register scenes
  bool wasLoading = _loading;
  _loading = true;
  UnloadScene();
  // Stored before it is built, so ActiveScene already returns the new scene while its builder and
  // creation hooks run.
  _scene = std::make_unique<Scene>(*this, name);
  _scene->Build(build);
  _loading = wasLoading;
  _sceneLoaded.RaiseGuarded("SceneLoaded", *_scene);
}

void Application::UnloadScene() {
  if (!_scene) return;
  // Loads requested by teardown hooks wait until this one is over.
  const bool wasLoading = std::exchange(_loading, true);
  _sceneUnloading.RaiseGuarded("SceneUnloading", *_scene);
  // Unloaded before the pointer is reset, so teardown hooks can still reach the scene through
  // ActiveScene.
  _scene->Unload();
  _scene.reset();
  _loading = wasLoading;
}

// The delay counts from the engine time of the current or last frame, not from the wall clock.
TimerHandle Application::CallLater(double delaySeconds, std::function<void()> call,
                                   Lifetime owner) {
  return _timers.After(_time, delaySeconds, std::move(call), std::move(owner));
}

TimerHandle Application::CallRepeating(double firstDelaySeconds, double intervalSeconds,
                                       std::function<void()> call, Lifetime owner) {
  return _timers.Every(_time, firstDelaySeconds, intervalSeconds, std::move(call),
                       std::move(owner));
}

TaskHandle Application::StartTask(Task task, Lifetime owner) {
  return _tasks.Start(std::move(task), std::move(owner));
}

TaskHandle Application::StartSteps(std::function<TaskStep()> step, Lifetime owner) {
  return _tasks.StartSteps(std::move(step), std::move(owner));
}

// The new state is stored before the event is raised, so listeners that query IsPaused see the
// value they are told about.
void Application::SetPaused(bool paused) {
  if (_paused == paused) return;
  _paused = paused;
  _pauseChanged.RaiseGuarded("PauseChanged", paused);
}

void Application::SetFocused(bool focused) {
  if (_focused == focused) return;
  _focused = focused;
  _focusChanged.RaiseGuarded("FocusChanged", focused);
}

// Negative sizes become 0: -5 x 960 is stored as 0 x 960.
void Application::SetScreenSize(ScreenSize size) {
  size.width = std::max(0, size.width);
  size.height = std::max(0, size.height);
  _screen = size;
  _safeArea = Rect(0, 0, static_cast<float>(size.width), static_cast<float>(size.height));
  _screenChanged.RaiseGuarded("ScreenChanged");
}

// Stored as given, without clamping to the screen. Call it after SetScreenSize, which overwrites
// the area.
void Application::SetSafeArea(Rect area) {
  _safeArea = area;
  _screenChanged.RaiseGuarded("ScreenChanged");
}

}  // namespace sumfire::engine
