#pragma once
// The application: the frame loop, the loaded scene, engine time, timers and tasks,
// application state notifications, the screen, and a small registry of services.
//
// Frame order of `Advance(dt)` (one frame):
//   1. engine time += dt, frame count + 1
//   2. Input        - handlers of the presentation layer (pointer, keyboard, window events)
//   3. Update       - the scene: pending OnStart, then OnUpdate of every behaviour
//   4. LateUpdate   - handlers that must run after every per-frame hook
//   5. Tasks        - delayed and repeating calls, then cooperative tasks
//   6. Tweens       - handlers (tweens are applied after the per-frame hooks)
//   7. Contacts     - handlers (2D trigger contacts, after the transforms are synced)
//   8. Destroy      - the scene's deferred destroys, then frees
//   9. SceneLoad    - the pending scene load: the old scene torn down, the new one built
//  10. Render       - handlers (nothing is drawn without one)
// The engine's own work of a step runs first, then the handlers registered for that step,
// in registration order. Every handler call is guarded: an exception is logged as an error
// and the frame goes on.
//
// Engine time is never scaled; game-time scaling lives in the game's frame clock.
//
// Headless use: construct an Application, register scenes, `LoadScene(name)` (performed at
// once between frames), then `Advance(1.0 / 60)` as often as wanted. Pause and focus
// notifications are raised by the backend, or by tests through SetPaused / SetFocused.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/tasks.hpp"
#include "engine/core/timers.hpp"

namespace sumfire::engine {

enum class FramePhase {
  Input,
  Update,
  LateUpdate,
  Tasks,
  Tweens,
  Contacts,
  Destroy,
  SceneLoad,
  Render,
};
inline constexpr int kFramePhaseCount = 9;
std::string_view ToString(FramePhase phase);

struct FrameInfo {
  std::uint64_t frame = 0;  // 1 for the first frame
  double time = 0;          // engine time after this frame's advance
  float deltaSeconds = 0;
};

// A handler of a frame step, registered by the presentation layer.
class IFramePhase {
 public:
  virtual ~IFramePhase() = default;
  virtual void RunPhase(Application& app, const FrameInfo& frame) = 0;
};

struct ScreenSize {
  int width = 540;
  int height = 960;
  constexpr bool operator==(const ScreenSize&) const = default;
  float Aspect() const { return height > 0 ? static_cast<float>(width) / height : 1.0f; }
};

struct ApplicationConfig {
  ScreenSize screen{};  // headless default: portrait 540 x 960
};

class Application {
 public:
  explicit Application(ApplicationConfig config = {});
  // Unloads the scene (every destroyed hook runs) and drops timers, tasks and services.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // A handle that does not keep the application alive and is empty once it is destroyed:
  // for run-long holders that are handed an application by their owner (the ad service).
  std::weak_ptr<Application> Weak() const { return _self; }

  // --- frame loop ---------------------------------------------------------------------
  // One frame of `deltaSeconds` (negative counts as 0). Not re-entrant: a call from inside
  // a frame throws std::logic_error.
  void Advance(double deltaSeconds);
  double Time() const { return _time; }
  float DeltaTime() const { return _delta; }
  std::uint64_t FrameCount() const { return _frame; }
  bool InFrame() const { return _inFrame; }
  // The step being run (meaningful while InFrame()).
  FramePhase CurrentPhase() const { return _phase; }

  // Registers a handler for a step; the application keeps the handler alive until the token
  // is dropped or reset (a handler removed during its step does not run in it any more).
  [[nodiscard]] Subscription AddPhaseHandler(FramePhase phase,
                                             std::shared_ptr<IFramePhase> handler);
  [[nodiscard]] Subscription AddPhaseHandler(
      FramePhase phase, std::string name,
      std::function<void(Application&, const FrameInfo&)> handler);

  // --- scenes -------------------------------------------------------------------------
  SceneRegistry& Scenes() { return _scenes; }
  TemplateLibrary& Templates() { return _templates; }
  // Requests the scene by name (see scene.hpp). Between frames it is carried out at once;
  // during a frame it is carried out in that frame's SceneLoad step (the last request of a
  // frame wins). Throws std::invalid_argument for a name that is not registered.
  void LoadScene(std::string_view name);
  bool HasPendingSceneLoad() const { return !_pendingScene.empty(); }
  // The loaded scene; null before the first load.
  Scene* ActiveScene() const { return _scene.get(); }
  // Raised after a new scene is built (after its creation hooks).
  Event<Scene&>& SceneLoaded() { return _sceneLoaded; }
  // Raised before a scene is torn down.
  Event<Scene&>& SceneUnloading() { return _sceneUnloading; }

  // --- timers and tasks ----------------------------------------------------------------
  Timers& GetTimers() { return _timers; }
  Tasks& GetTasks() { return _tasks; }
  TimerHandle CallLater(double delaySeconds, std::function<void()> call, Lifetime owner = {});
  TimerHandle CallRepeating(double firstDelaySeconds, double intervalSeconds,
                            std::function<void()> call, Lifetime owner = {});
  TaskHandle StartTask(Task task, Lifetime owner = {});
  TaskHandle StartSteps(std::function<TaskStep()> step, Lifetime owner = {});

  // --- application state ---------------------------------------------------------------
  // Pause: true when the application is sent to the background (minimised), false when it
  // comes back. Focus: false when it loses the input focus, true when it regains it. Each
  // is raised only on a change.
  void SetPaused(bool paused);
  bool IsPaused() const { return _paused; }
  Event<bool>& PauseChanged() { return _pauseChanged; }
  void SetFocused(bool focused);
  bool IsFocused() const { return _focused; }
  Event<bool>& FocusChanged() { return _focusChanged; }
  void RequestQuit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }

  // --- screen --------------------------------------------------------------------------
  // In pixels. Setting the size resets the safe area to the whole screen.
  ScreenSize Screen() const { return _screen; }
  void SetScreenSize(ScreenSize size);
  // Pixels, origin at the bottom-left corner, y up (whole screen unless set).
  Rect SafeArea() const { return _safeArea; }
  void SetSafeArea(Rect area);
  Event<>& ScreenChanged() { return _screenChanged; }

  // --- services ------------------------------------------------------------------------
  // One object per type (tween runner, contact world, audio backend, ...), owned by the
  // application and dropped after the scene at destruction.
  template <typename T>
  void SetService(std::shared_ptr<T> service) {
    _services[std::type_index(typeid(T))] = std::static_pointer_cast<void>(std::move(service));
  }
  template <typename T>
  T* Service() const {
    auto it = _services.find(std::type_index(typeid(T)));
    return it == _services.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // The same service as a shared pointer (for holders that may outlive the application and
  // must notice that it is gone); none when there is none.
  template <typename T>
  std::shared_ptr<T> SharedService() const {
    auto it = _services.find(std::type_index(typeid(T)));
    return it == _services.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  // The service of that type, made with its default constructor on first use (the tween
  // runner, the audio system and the picture library are made this way).
  template <typename T>
  T& EnsureService() {
    if (T* existing = Service<T>()) return *existing;
    auto made = std::make_shared<T>();
    T& service = *made;
    SetService<T>(std::move(made));
    return service;
  }
  // The application of an object or behaviour; throws std::logic_error for a free template.
  static Application& Of(const SceneObject& object);
  static Application& Of(const Behaviour& behaviour);
  template <typename T>
  void RemoveService() {
    _services.erase(std::type_index(typeid(T)));
  }

 private:
  struct PhaseEntry {
    std::uint64_t id;
    std::string name;
    std::function<void(Application&, const FrameInfo&)> run;
  };
  struct PhaseTable final : detail::SubscriptionTarget {
    std::vector<PhaseEntry> lists[kFramePhaseCount];
    // Snapshots of handler ids, one per nesting depth of RunHandlers, kept between frames so
    // that running the phases allocates nothing.
    std::vector<std::vector<std::uint64_t>> snapshots;
    std::size_t depth = 0;
    std::uint64_t nextId = 1;
    bool RemoveById(std::uint64_t id) override;
  };
  void RunHandlers(FramePhase phase, const FrameInfo& info);
  void PerformSceneLoad(const std::string& name);
  void UnloadScene();

  // Owns nothing (no-op deleter); dropped at the end of destruction so Weak() expires.
  std::shared_ptr<Application> _self{this, [](Application*) {}};
  std::shared_ptr<PhaseTable> _phases = std::make_shared<PhaseTable>();
  SceneRegistry _scenes;
  TemplateLibrary _templates;
  std::unique_ptr<Scene> _scene;
  std::string _pendingScene;
  EventSource<Scene&> _sceneLoaded;
  EventSource<Scene&> _sceneUnloading;
  Timers _timers;
  Tasks _tasks;
  EventSource<bool> _pauseChanged;
  EventSource<bool> _focusChanged;
  EventSource<> _screenChanged;
  std::unordered_map<std::type_index, std::shared_ptr<void>> _services;
  ScreenSize _screen;
  Rect _safeArea;
  double _time = 0;
  float _delta = 0;
  std::uint64_t _frame = 0;
  FramePhase _phase = FramePhase::Input;
  bool _inFrame = false;
  bool _loading = false;
  bool _shuttingDown = false;
  bool _paused = false;
  bool _focused = true;
  bool _quitRequested = false;
};

}  // namespace sumfire::engine
