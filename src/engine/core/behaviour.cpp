/*
 * Implements behaviour queries, removal and the guarded running of lifecycle hooks. Changes to the
 * enabled state go through BehaviourAccess::Refresh, which compares the wanted state with the last
 * one notified and runs a hook only on a difference. The created, started and destroyed flags are
 * set before their hooks run, so a hook that throws or re-enters is not run twice. Destroy only
 * marks and queues a behaviour in a scene; teardown then runs in two steps, disable before
 * destroyed.
 */
#include "engine/core/behaviour.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/application.hpp"
#include "engine/core/internal/lifecycle.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"

namespace sumfire::engine {

Behaviour::~Behaviour() = default;

// The attachment and the lifecycle flags keep their defaults, so a copy of a running behaviour
// still gets its own OnCreated and OnStart. The copied cloner lets the copy be cloned in turn.
Behaviour::Behaviour(const Behaviour& other)
    : std::enable_shared_from_this<Behaviour>(), _cloner(other._cloner), _enabled(other._enabled) {}

SceneObject& Behaviour::Object() const {
  SceneObject* object = ObjectOrNull();
  if (object == nullptr)
    throw std::logic_error(Format("{0} is not attached to a scene object any more", TypeName()));
  return *object;
}

SceneObject* Behaviour::ObjectOrNull() const {
  return _object.expired() ? nullptr : _objectPointer;
}

Scene* Behaviour::GetScene() const {
  SceneObject* object = ObjectOrNull();
  return object ? object->GetScene() : nullptr;
}

Application* Behaviour::App() const {
  const SceneObject* object = ObjectOrNull();
  return object != nullptr ? object->App() : nullptr;
}

// The flag changes before Refresh, which derives the wanted state from it. On an inactive object
// the state stays off and no hook runs.
void Behaviour::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  BehaviourAccess::Refresh(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
  return BehaviourAccess::ShouldBeEnabled(*this);
}

bool Behaviour::IsDestroyed() const {
  if (_destroyRequested || _destroyedHookRun) return true;
  SceneObject* object = ObjectOrNull();
  return object == nullptr || object->IsDestroyed();
}

void Behaviour::Destroy() {
  if (_destroyRequested) return;
  _destroyRequested = true;
  auto object = _object.lock();
  if (!object) return;
  if (Scene* scene = object->GetScene()) {
    // Queued as a weak reference, so the queue does not extend the behaviour's life.
    scene->_pendingBehaviourDestroys.push_back(weak_from_this());
    return;
  }
  // A template: no hooks, removed at once (kept alive for this call).
  auto self = shared_from_this();
  std::erase_if(object->_components, [&](const auto& c) { return c.get() == this; });
}

std::string Behaviour::TypeName() const {
  // Typeid on the dereferenced object gives the most derived class, not Behaviour.
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled != nullptr) ? demangled : mangled;
  // The demangler allocates its result with malloc, so it needs free, which also accepts the null
  // of a failed call.
  std::free(demangled);
  return name;
}

namespace {
Application& RequireApp(const Behaviour& b) {
  Scene* scene = b.GetScene();
  if (scene == nullptr)
    throw std::logic_error(Format(
        "{0} has no application: timers and tasks need a behaviour in a scene", b.TypeName()));
  return scene->App();
}
}  // namespace

TimerHandle Behaviour::CallLater(double delaySeconds, std::function<void()> call) {
  return RequireApp(*this).CallLater(delaySeconds, std::move(call), Lifetime::Of(*this));
}

TimerHandle Behaviour::CallRepeating(double firstDelaySeconds, double intervalSeconds,
                                     std::function<void()> call) {
  return RequireApp(*this).CallRepeating(firstDelaySeconds, intervalSeconds, std::move(call),
                                         Lifetime::Of(*this));
}

TaskHandle Behaviour::StartTask(Task task) {
  return RequireApp(*this).StartTask(std::move(task), Lifetime::Of(*this));
}

std::shared_ptr<Behaviour> Behaviour::Clone() const {
  if (_cloner == nullptr)
    throw std::logic_error(
        Format("{0} cannot be copied: it has no copy constructor and does not override Clone",
               TypeName()));
  return _cloner(*this);
}

// --- lifecycle ------------------------------------------------------------------------

void BehaviourAccess::LogFailure(Behaviour& b, const char* hook, const char* what) {
  SceneObject* object = b.ObjectOrNull();
  Log::Error(Format("Exception in {0}.{1} on '{2}': {3}", b.TypeName(), hook,
                    object ? object->Path() : std::string("<freed>"), what));
}

// The created test holds OnEnabled back until OnCreated has begun, even if the flag or the
// object's activity changes earlier.
bool BehaviourAccess::ShouldBeEnabled(const Behaviour& b) {
  if (!b._enabled || !b._created || b._destroyRequested || b._destroyedHookRun) return false;
  SceneObject* object = b.ObjectOrNull();
  return object != nullptr && object->GetScene() != nullptr && !object->IsDestroyed() &&
         object->ActiveInHierarchy();
}

// The notified state is stored before the hook, which keeps nested changes paired. If OnEnabled
// calls SetEnabled(false), the inner Refresh sees true against false and runs OnDisabled at once.
void BehaviourAccess::Refresh(Behaviour& b) {
  const bool target = ShouldBeEnabled(b);
  if (target == b._notifiedEnabled) return;
  b._notifiedEnabled = target;
  if (target) {
    Guarded(b, "OnEnabled", [&] { b.OnEnabled(); });
  } else {
    Guarded(b, "OnDisabled", [&] { b.OnDisabled(); });
  }
}

void BehaviourAccess::RunCreated(Behaviour& b) {
  if (b._created || b._destroyedHookRun) return;
  b._created = true;
  Guarded(b, "OnCreated", [&] { b.OnCreated(); });
}

void BehaviourAccess::RunStart(Behaviour& b) {
  if (b._started) return;
  b._started = true;
  Guarded(b, "OnStart", [&] { b.OnStart(); });
}

void BehaviourAccess::RunUpdate(Behaviour& b, float dt) {
  Guarded(b, "OnUpdate", [&] { b.OnUpdate(dt); });
}

void BehaviourAccess::RunParentChanging(Behaviour& b) {
  if (!b._created || b.IsDestroyed()) return;
  Guarded(b, "OnParentChanging", [&] { b.OnParentChanging(); });
}

void BehaviourAccess::RunParentChanged(Behaviour& b) {
  if (!b._created || b.IsDestroyed()) return;
  Guarded(b, "OnParentChanged", [&] { b.OnParentChanged(); });
}

// No created test here, unlike the parent hooks, because a copy receives OnCloned before its
// OnCreated.
void BehaviourAccess::RunCloned(Behaviour& b, const CloneContext& context) {
  Guarded(b, "OnCloned", [&] { b.OnCloned(context); });
}

void BehaviourAccess::RunTeardownDisable(Behaviour& b) {
  if (b._destroyedHookRun) return;
  // Marked first, so ShouldBeEnabled is false from here on and an OnDisabled hook that switches
  // the behaviour back on cannot cause another OnEnabled.
  b._destroyRequested = true;
  if (b._notifiedEnabled) {
    b._notifiedEnabled = false;
    Guarded(b, "OnDisabled", [&] { b.OnDisabled(); });
  }
}

void BehaviourAccess::RunTeardownDestroyed(Behaviour& b) {
  if (b._destroyedHookRun) return;
  b._destroyRequested = true;
  b._destroyedHookRun = true;
  // A behaviour that never got OnCreated is still marked as destroyed, but gets no OnDestroyed.
  if (b._created) Guarded(b, "OnDestroyed", [&] { b.OnDestroyed(); });
}

// Appends an object's own components before those of its children, depth first. With liveOnly, a
// destroyed object drops its whole subtree. The pointers do not own, so callers must keep the
// behaviours alive while using them.
void CollectBehaviours(const SceneObject& root, std::vector<Behaviour*>& out, bool liveOnly) {
  if (liveOnly && root.IsDestroyed()) return;
  for (const auto& c : SceneObjectAccess::Components(root))
    if (!liveOnly || !c->IsDestroyed()) out.push_back(c.get());
  for (const auto& child : SceneObjectAccess::Children(root))
    CollectBehaviours(*child, out, liveOnly);
}

}  // namespace sumfire::engine
