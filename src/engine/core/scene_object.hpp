#pragma once
// Scene objects: a tree of named objects with an active flag, a transform and components.
//
// Ownership: a scene owns its root objects, every object owns its children and its
// behaviours (all through shared pointers, so handles and running callbacks keep memory
// valid). Objects are created by `Scene::CreateObject`, `SceneObject::CreateChild`,
// `Scene::Instantiate` or, outside any scene, `SceneObject::CreateTemplate`.
//
// Sibling order is layout and draw order (first child first). "Active in hierarchy" is the
// object's own flag and that of every ancestor. Destroying an object destroys its children;
// in a scene the destruction is carried out in the frame's deferred-destroy step (hooks:
// OnDisabled of the enabled ones, then OnDestroyed, parents before children, each object's
// components in order), after which the tree is detached and freed once every hook of that
// step has run. From the request on, the object and its descendants read as destroyed
// (`IsDestroyed()`, handles read as gone) and get no more per-frame calls.
//
// Component look-ups skip destroyed behaviours. "InChildren" searches the object itself
// first, then its descendants depth first in sibling order; unless `includeInactive`, objects
// that are not active in hierarchy are skipped (and so are their descendants). "InParent"
// searches the object itself, then its ancestors upwards.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/component_cast.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/transform.hpp"

namespace sumfire::engine {

class Application;
class Scene;

class SceneObject final : public std::enable_shared_from_this<SceneObject> {
  struct PrivateTag {};

 public:
  SceneObject(PrivateTag, std::string name, Scene* scene, Application* app = nullptr);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // A root object that lives outside any scene (a template to copy into scenes). Its
  // behaviours get no hooks. The caller (usually a TemplateLibrary) owns it. A template of an
  // application reaches that application's services (pictures) while it is built.
  static std::shared_ptr<SceneObject> CreateTemplate(std::string name, Application* app = nullptr);

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  // Names from the root down, '/' separated ("Canvas/Popups/GenericPopup").
  std::string Path() const;

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const;
  // Runs OnEnabled / OnDisabled on the behaviours whose state changes (depth first).
  void SetActive(bool active);

  // The scene it belongs to; null for templates and once torn down.
  Scene* GetScene() const { return _scene; }
  bool IsTemplate() const { return _scene == nullptr && !_torndown; }
  // The application of its scene, or of its template library; null for a free template.
  Application* App() const { return _app; }

  // --- hierarchy ---------------------------------------------------------------------
  // Children whose destruction was requested are no longer counted or listed.
  SceneObject* Parent() const { return _parent; }
  std::size_t ChildCount() const;
  // Null when out of range.
  SceneObject* Child(std::size_t index) const;
  // A snapshot of the children in sibling order.
  std::vector<SceneObject*> Children() const;
  std::size_t SiblingIndex() const;
  // Clamped to the valid range.
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Moves the object under `parent` (null: a root of its scene; for a template: not
  // allowed), as last child (or first). With keepWorldPlacement the world position,
  // rotation and scale stay as they are; otherwise the local values stay. Runs
  // OnParentChanging / OnParentChanged on the behaviours of the moved subtree, and the
  // enabled hooks when active-in-hierarchy changes. Throws std::invalid_argument when the new
  // parent is the object itself, one of its descendants, in another scene, or destroyed.
  void SetParent(SceneObject* parent, bool keepWorldPlacement = true, bool asFirstChild = false);
  // A new empty, active child (last, or first).
  SceneObject& CreateChild(std::string name, bool asFirstChild = false);
  // The first direct child with that name.
  SceneObject* FindChild(std::string_view name) const;
  // A descendant by a relative '/' separated path ("Body/Gun"); empty path = this object.
  SceneObject* Find(std::string_view path) const;
  // True when `ancestor` is this object or one of its ancestors.
  bool IsChildOf(const SceneObject& ancestor) const;

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }

  // --- components --------------------------------------------------------------------
  // Constructs a T from the arguments and attaches it as the last component. In a live
  // scene (not while it is being built) OnCreated and, when enabled and active, OnEnabled
  // run before this returns. Throws std::logic_error on a destroyed object.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>, "components derive from Behaviour");
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    if constexpr (std::is_copy_constructible_v<T>) component->_cloner = &Behaviour::CloneAs<T>;
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* typed = ComponentCast<T>(c.get()); typed != nullptr && !c->IsDestroyed())
        return typed;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
      if (auto* typed = ComponentCast<T>(c.get()); typed != nullptr && !c->IsDestroyed())
        out.push_back(typed);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      for (T* c : o.GetComponents<T>()) out.push_back(c);
      return true;
    });
    return out;
  }
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o != nullptr; o = o->_parent) {
      if (!includeInactive && !o->ActiveInHierarchy()) continue;
      if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  // Every live component in order.
  std::vector<Behaviour*> Components() const;
  // The same into the caller's list (cleared first), for per-frame code that keeps its list.
  void CollectComponents(std::vector<Behaviour*>& out) const;

  // --- destruction -------------------------------------------------------------------
  // Requests destruction of this object and its descendants (see the header comment).
  // Templates are destroyed at once (they have no hooks). Repeated calls do nothing.
  void Destroy();
  // Destruction requested for this object or an ancestor.
  bool IsDestroyed() const;

  ObjectRef<SceneObject> Ref() { return ObjectRef<SceneObject>(this); }

  // Depth first over this object and its descendants; `visit` returns false to stop.
  // Unless includeInactive, subtrees that are not active in hierarchy are skipped.
  template <typename F>
  bool VisitDepthFirst(bool includeInactive, F&& visit) const {
    if (!includeInactive && !ActiveInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (const auto& child : _children)
      if (!child->_destroyRequested && !child->VisitDepthFirst(includeInactive, visit))
        return false;
    return true;
  }

 private:
  friend class Scene;
  friend class Behaviour;
  friend struct SceneObjectAccess;
  friend struct SceneAccess;

  void Attach(std::shared_ptr<Behaviour> component);
  std::vector<std::shared_ptr<SceneObject>>* SiblingList() const;

  std::string _name;
  Scene* _scene;
  Application* _app;
  SceneObject* _parent = nullptr;
  std::vector<std::shared_ptr<SceneObject>> _children;
  std::vector<std::shared_ptr<Behaviour>> _components;
  Transform _transform{*this};
  bool _activeSelf = true;
  bool _destroyRequested = false;
  bool _torndown = false;  // destroyed hooks have run
};

// Destroys an object (see SceneObject::Destroy). Null does nothing.
inline void Destroy(SceneObject* object) {
  if (object != nullptr) object->Destroy();
}

template <typename T>
T* Behaviour::GetComponent() const {
  auto* o = ObjectOrNull();
  return o ? o->GetComponent<T>() : nullptr;
}
template <typename T>
T* Behaviour::GetComponentInChildren(bool includeInactive) const {
  auto* o = ObjectOrNull();
  return o ? o->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Behaviour::GetComponentInParent(bool includeInactive) const {
  auto* o = ObjectOrNull();
  return o ? o->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace sumfire::engine
