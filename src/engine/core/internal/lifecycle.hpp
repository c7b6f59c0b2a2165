#pragma once
// Engine-internal access to behaviour state and guarded hook calls. Not for game code.

#include <exception>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace sumfire::engine {

struct BehaviourAccess {
  // Runs one hook; an exception is logged with the behaviour, the hook and the object.
  template <typename F>
  static void Guarded(Behaviour& b, const char* hook, F&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      LogFailure(b, hook, e.what());
    } catch (...) {
      LogFailure(b, hook, "unknown exception");
    }
  }
  static void LogFailure(Behaviour& b, const char* hook, const char* what);

  static bool ShouldBeEnabled(const Behaviour& b);
  // Runs OnEnabled / OnDisabled when the effective state differs from the last notified.
  static void Refresh(Behaviour& b);
  static void RunCreated(Behaviour& b);
  static void RunStart(Behaviour& b);
  static void RunUpdate(Behaviour& b, float dt);
  static void RunParentChanging(Behaviour& b);
  static void RunParentChanged(Behaviour& b);
  static void RunCloned(Behaviour& b, const CloneContext& context);
  // Teardown in two steps: OnDisabled when notified enabled (marks it destroyed), then
  // OnDestroyed (once; only after OnCreated). RunTeardown does both.
  static void RunTeardownDisable(Behaviour& b);
  static void RunTeardownDestroyed(Behaviour& b);
  static void RunTeardown(Behaviour& b) {
    RunTeardownDisable(b);
    RunTeardownDestroyed(b);
  }
  static void Bind(Behaviour& b, const std::shared_ptr<SceneObject>& object) {
    b._object = object;
    b._objectPointer = object.get();
  }
  static bool Started(const Behaviour& b) { return b._started; }
  static bool Created(const Behaviour& b) { return b._created; }
  static bool TornDown(const Behaviour& b) { return b._destroyedHookRun; }
};

struct SceneObjectAccess {
  static std::vector<std::shared_ptr<Behaviour>>& Components(SceneObject& o) {
    return o._components;
  }
  static const std::vector<std::shared_ptr<Behaviour>>& Components(const SceneObject& o) {
    return o._components;
  }
  static const std::vector<std::shared_ptr<SceneObject>>& Children(const SceneObject& o) {
    return o._children;
  }
};

// Every behaviour of a subtree in hierarchy order (objects pre-order, components in order).
// With liveOnly, destroyed objects and behaviours are left out.
void CollectBehaviours(const SceneObject& root, std::vector<Behaviour*>& out, bool liveOnly);

}  // namespace sumfire::engine
