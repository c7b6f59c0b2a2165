#pragma once
// Behaviours: the components attached to scene objects, with their lifecycle hooks.
//
// Every component of a scene object (camera, sprite renderer, collider, view, ...) derives
// from `Behaviour`. A behaviour is created by `SceneObject::AddComponent<T>(args...)`, owned
// by its scene object (shared ownership: `ObjectRef` handles and `SharedFromThis()` may keep
// its memory alive after its object is gone) and destroyed with its object or by `Destroy()`.
//
// Hooks (all run on the main thread, each call guarded: an exception thrown by a hook is
// logged as an error naming the behaviour and its object, and the engine goes on):
// - OnCreated: once, before any other hook of this behaviour, whether or not its object is
//   active. Scene build and template copies run it after the whole build or copy is done
//   (so members set by the builder are in place and references point to the copies); a
//   behaviour added at run time gets it inside AddComponent. Behaviours of templates (objects
//   outside any scene) get no hooks at all.
// - OnEnabled / OnDisabled: when "enabled and active in hierarchy" turns on / off (behaviour
//   flag, SetActive of the object or an ancestor, reparenting). OnEnabled first follows
//   OnCreated when the behaviour starts out enabled and active; OnDisabled precedes
//   OnDestroyed when it is destroyed while enabled and active.
// - OnStart: once, at the beginning of the first frame in which the behaviour is enabled and
//   active (for a freshly built scene: the scene's first frame, after every OnCreated), before
//   its first OnUpdate. All pending starts of a frame run before that frame's updates.
// - OnUpdate(dt): every frame while enabled and active in hierarchy, with the engine's
//   (unscaled) frame time in seconds. Order: hierarchy order (depth first, siblings in order,
//   components in the order they were added).
// - OnParentChanging / OnParentChanged: around a change of the parent of its object or of
//   an ancestor.
// - OnDestroyed: once, when its object (or an ancestor) is destroyed or the behaviour is
//   removed; runs in the frame's deferred-destroy step or when the scene unloads. After it
//   the behaviour reads as destroyed; its memory is freed later, after every destroyed hook
//   of that flush has run.
//
// Template copies duplicate a behaviour with its copy constructor (captured by AddComponent
// when T is copy constructible; a class may override `Clone` instead). Every `ObjectRef`
// member pointing into the copied tree is redirected to the copy automatically; other
// references (raw pointers, ids) can be remapped in `OnCloned`. Give a behaviour with
// members that must not be shared (events, subscriptions) a copy constructor that copies the
// values and starts those fresh.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/handle.hpp"
#include "engine/core/tasks.hpp"
#include "engine/core/timers.hpp"

namespace sumfire::engine {

class Application;
class Scene;
class SceneObject;

class Behaviour : public std::enable_shared_from_this<Behaviour> {
 public:
  virtual ~Behaviour();
  Behaviour& operator=(const Behaviour&) = delete;

  // The object it is attached to. Throws std::logic_error once the object is freed.
  SceneObject& Object() const;
  // Null once the object is freed.
  SceneObject* ObjectOrNull() const;
  // The scene of its object; null for templates.
  Scene* GetScene() const;
  // The application of its object (see SceneObject::App).
  Application* App() const;

  // The behaviour's own flag. Turning it on or off runs OnEnabled / OnDisabled when the
  // object is active in hierarchy.
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, attached to a live scene object that is active in hierarchy, not destroyed.
  bool IsActiveAndEnabled() const;

  // Removal requested (Destroy) or its object destroyed; true from the request on.
  bool IsDestroyed() const;
  // Removes this behaviour from its object in the frame's deferred-destroy step
  // (OnDisabled, OnDestroyed, then freed). Repeated calls do nothing.
  void Destroy();

  // Readable class name for logs ("sumfire::CameraView").
  std::string TypeName() const;

  std::shared_ptr<Behaviour> SharedFromThis() { return shared_from_this(); }
  template <typename T>
  std::shared_ptr<T> SharedAs() {
    return std::dynamic_pointer_cast<T>(shared_from_this());
  }

  // Components of its object (see SceneObject for the rules).
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Delayed and repeating calls and tasks on engine time, cancelled automatically once this
  // behaviour is destroyed. Throw std::logic_error for a template behaviour (no application).
  TimerHandle CallLater(double delaySeconds, std::function<void()> call);
  TimerHandle CallRepeating(double firstDelaySeconds, double intervalSeconds,
                            std::function<void()> call);
  TaskHandle StartTask(Task task);

  // Duplicate for a template copy (see the header comment). Throws std::logic_error when the
  // class cannot be copied.
  virtual std::shared_ptr<Behaviour> Clone() const;

 protected:
  Behaviour() = default;
  // Copies the enabled flag and the cloning recipe only; the copy starts unattached.
  Behaviour(const Behaviour& other);

  virtual void OnCreated() {}
  virtual void OnStart() {}
  virtual void OnUpdate(float deltaSeconds) { (void)deltaSeconds; }
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnParentChanging() {}
  virtual void OnParentChanged() {}
  // On a fresh copy, after every copy of the tree exists and handles were remapped, before
  // any OnCreated of the copies.
  virtual void OnCloned(const CloneContext& context) { (void)context; }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Application;
  friend struct BehaviourAccess;

  using Cloner = std::shared_ptr<Behaviour> (*)(const Behaviour&);
  template <typename T>
  static std::shared_ptr<Behaviour> CloneAs(const Behaviour& original) {
    return std::make_shared<T>(static_cast<const T&>(original));
  }

  std::weak_ptr<SceneObject> _object;
  // The same object, read while `_object` has not expired: the hottest query of the frame
  // (every component list, rectangle and enabled check asks it) then costs no atomic
  // reference count change.
  SceneObject* _objectPointer = nullptr;
  Cloner _cloner = nullptr;
  bool _enabled = true;
  bool _created = false;          // OnCreated has run (or is not due: template)
  bool _notifiedEnabled = false;  // the last hook run was OnEnabled
  bool _started = false;
  bool _destroyRequested = false;
  bool _destroyedHookRun = false;
};

}  // namespace sumfire::engine
