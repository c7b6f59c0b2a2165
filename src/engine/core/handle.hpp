#pragma once
// Weak handles to scene objects and behaviours.
//
// `ObjectRef<T>` is how one scene object or behaviour refers to another that may be destroyed
// first (a view's button, a factory's template, a popup's holder). It reads as gone (`Get()`
// gives null, `operator bool` is false) as soon as its target is destroyed, even while the
// target's memory is still held until the end of the frame, and stays harmless after the
// memory is freed. Dereferencing a gone handle with `->` or `*` throws `std::logic_error`
// (inside a hook that exception is caught and logged like any other), never undefined
// behaviour.
//
// Template copies: while a scene object is being copied, every `ObjectRef` that is copied
// as a member of a copied behaviour (also inside containers) is remembered; once all copies
// exist, those handles that point into the copied object tree are redirected to the
// corresponding copies. Handles to objects outside the copied tree keep their target.
//
// T is `SceneObject` or a class derived from `Behaviour`.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace sumfire::engine {

class SceneObject;
class Behaviour;
class CloneContext;

// The mapping from the originals of a template copy to their copies. Behaviours see it in
// `Behaviour::OnCloned` to remap references that are not `ObjectRef`s (handles are remapped
// automatically).
class CloneContext {
 public:
  // The copy of an original object or behaviour of the copied tree; null for anything
  // outside it.
  std::shared_ptr<SceneObject> CopyOf(const SceneObject* original) const;
  std::shared_ptr<Behaviour> CopyOf(const Behaviour* original) const;

  // Redirects a handle or pointer into the copied tree to the copy; leaves others alone.
  template <typename T>
  void Remap(std::weak_ptr<T>& target) const {
    auto locked = target.lock();
    if (!locked) return;
    if constexpr (std::is_same_v<T, SceneObject>) {
      if (auto copy = CopyOf(static_cast<const SceneObject*>(locked.get()))) target = copy;
    } else {
      if (auto copy = CopyOf(static_cast<const Behaviour*>(locked.get())))
        if (auto typed = std::dynamic_pointer_cast<T>(copy)) target = typed;
    }
  }
  template <typename T>
  void Remap(T*& pointer) const {
    if (pointer == nullptr) return;
    if constexpr (std::is_same_v<std::remove_const_t<T>, SceneObject>) {
      if (auto copy = CopyOf(static_cast<const SceneObject*>(pointer))) pointer = copy.get();
    } else {
      if (auto copy = CopyOf(static_cast<const Behaviour*>(pointer)))
        if (auto* typed = dynamic_cast<T*>(copy.get())) pointer = typed;
    }
  }

  // Used by the engine while copying.
  void Add(const SceneObject* original, std::shared_ptr<SceneObject> copy);
  void Add(const Behaviour* original, std::shared_ptr<Behaviour> copy);

 private:
  std::unordered_map<const SceneObject*, std::shared_ptr<SceneObject>> _objects;
  std::unordered_map<const Behaviour*, std::shared_ptr<Behaviour>> _behaviours;
};

namespace detail {
// Collects the handles touched while a template copy is in progress (see above). A handle
// registers itself when it is constructed or assigned during the copy and unregisters when
// it is destroyed, so temporaries made by a copy constructor are harmless.
class RefFixups {
 public:
  // The collector of the copy in progress on this thread, null when none.
  static RefFixups* Active();
  void Add(const void* handle, std::function<void(const CloneContext&)> fixup);
  void Remove(const void* handle);
  void Apply(const CloneContext& context);

  // Makes `fixups` the active collector for its lifetime (nests).
  class Scope {
   public:
    explicit Scope(RefFixups& fixups);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    RefFixups* _previous;
  };

 private:
  std::unordered_map<const void*, std::function<void(const CloneContext&)>> _fixups;
};

std::shared_ptr<SceneObject> SharedOf(SceneObject* object);
std::shared_ptr<Behaviour> SharedOf(Behaviour* behaviour);
}  // namespace detail

template <typename T>
class ObjectRef {
 public:
  ObjectRef() { RegisterFixup(); }
  ObjectRef(std::nullptr_t) { RegisterFixup(); }  // NOLINT: implicit on purpose (ref = nullptr)
  ObjectRef(const std::shared_ptr<T>& target) : _target(target) { RegisterFixup(); }  // NOLINT
  // From a live object or behaviour (must be owned by the engine, i.e. created through
  // it). A null pointer gives an empty handle.
  ObjectRef(T* target) {  // NOLINT
    if (target != nullptr) _target = std::static_pointer_cast<T>(detail::SharedOf(target));
    RegisterFixup();
  }
  ObjectRef(T& target) : ObjectRef(&target) {}  // NOLINT

  // Conversion from a handle to a derived class.
  template <typename U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
      ObjectRef(const ObjectRef<U>& other)
      : _target(other.Weak()) {  // NOLINT
    RegisterFixup();
  }

  ObjectRef(const ObjectRef& other) : _target(other._target) { RegisterFixup(); }
  ObjectRef& operator=(const ObjectRef& other) {
    _target = other._target;
    RegisterFixup();
    return *this;
  }
  ObjectRef(ObjectRef&& other) noexcept : _target(std::move(other._target)) { RegisterFixup(); }
  ObjectRef& operator=(ObjectRef&& other) noexcept {
    _target = std::move(other._target);
    RegisterFixup();
    return *this;
  }
  ~ObjectRef() {
    if (auto* fixups = detail::RefFixups::Active()) fixups->Remove(this);
  }

  // The target, or null when it was never set, is destroyed or freed.
  T* Get() const {
    T* raw = _target.lock().get();
    if (raw == nullptr || raw->IsDestroyed()) return nullptr;
    return raw;
  }
  // Shared ownership of the target (null when gone): keeps its memory alive, not its life.
  std::shared_ptr<T> Lock() const {
    auto locked = _target.lock();
    if (!locked || locked->IsDestroyed()) return nullptr;
    return locked;
  }
  const std::weak_ptr<T>& Weak() const { return _target; }

  explicit operator bool() const { return Get() != nullptr; }
  // True when the handle was set and its target is gone now.
  bool IsGone() const { return Get() == nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  void Reset() { _target.reset(); }

  // Same target (both empty counts as equal; a gone target compares by identity).
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return !a._target.owner_before(b._target) && !b._target.owner_before(a._target);
  }
  friend bool operator==(const ObjectRef& a, const T* b) { return a.Get() == b; }

 private:
  T& Checked() const {
    T* raw = Get();
    if (raw == nullptr) throw std::logic_error("The referenced scene object or behaviour is gone");
    return *raw;
  }
  void RegisterFixup() {
    if (auto* fixups = detail::RefFixups::Active())
      fixups->Add(this, [this](const CloneContext& context) { context.Remap(_target); });
  }
  template <typename U>
  friend class ObjectRef;

  std::weak_ptr<T> _target;
};

}  // namespace sumfire::engine
