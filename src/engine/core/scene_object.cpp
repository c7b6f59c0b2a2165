/*
 * Implements a tree in which shared pointers own downwards and raw pointers lead back up to the
 * parent. Destruction is first only a mark: marked entries stay in their lists, so look-ups,
 * counts and sibling positions skip them. Changes of activity, parent or components hand the
 * affected behaviours to BehaviourAccess, whose hooks may re-enter these methods, so state is set
 * before hooks run and read again afterwards. Objects without a scene take the same paths but skip
 * the hooks.
 */
#include "engine/core/scene_object.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/internal/lifecycle.hpp"
#include "engine/core/scene.hpp"

namespace sumfire::engine {

namespace detail {
// The object must already be held by a shared pointer; otherwise shared_from_this throws
// std::bad_weak_ptr.
std::shared_ptr<SceneObject> SharedOf(SceneObject* object) {
  return object->shared_from_this();
}
std::shared_ptr<Behaviour> SharedOf(Behaviour* behaviour) {
  return behaviour->shared_from_this();
}
}  // namespace detail

// With a scene, its application wins and the `app` argument is ignored; the argument counts only
// for templates.
SceneObject::SceneObject(PrivateTag, std::string name, Scene* scene, Application* app)
    : _name(std::move(name)), _scene(scene), _app(scene != nullptr ? &scene->App() : app) {}

SceneObject::~SceneObject() {
  // Children kept alive elsewhere must not point to freed memory.
  for (auto& child : _children) child->_parent = nullptr;
}

std::shared_ptr<SceneObject> SceneObject::CreateTemplate(std::string name, Application* app) {
  return std::make_shared<SceneObject>(PrivateTag{}, std::move(name), nullptr, app);
}

// Walks upwards and prepends, so "Gun" becomes "Body/Gun". The result includes the root's own
// name, whereas Find expects names below the object it is called on.
std::string SceneObject::Path() const {
  std::string path = _name;
  for (const SceneObject* o = _parent; o != nullptr; o = o->_parent) path = o->_name + "/" + path;
  return path;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o != nullptr; o = o->_parent)
    if (!o->_activeSelf) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  // A template only stores the flag.
  if (_scene == nullptr) return;
  // Lists of affected behaviours kept between calls, one per nesting depth (a hook may
  // switch other objects), so that toggling an object allocates nothing once they have grown.
  static std::vector<std::vector<Behaviour*>> lists;
  static std::size_t depth = 0;
  if (lists.size() <= depth) lists.emplace_back();
  // Moved out rather than referenced: a nested call may grow `lists` and relocate its elements,
  // which would leave a reference dangling during the loop below.
  std::vector<Behaviour*> affected = std::move(lists[depth]);
  affected.clear();
  CollectBehaviours(*this, affected, true);
  // Raised before any hook runs, so a SetActive made by a hook at depth 0 works with lists[1] and
  // leaves this call's list alone.
  ++depth;
  // Gives the list and its capacity back even when a hook throws; otherwise `depth` would stay
  // raised for all later calls.
  struct Restore {
    std::vector<Behaviour*>& affected;
    ~Restore() {
      --depth;
      affected.clear();
      lists[depth] = std::move(affected);
    }
  } restore{affected};
  // Hooks may free nothing before the deferred-destroy step, so raw pointers stay valid.
  for (Behaviour* b : affected) BehaviourAccess::Refresh(*b);
}

std::size_t SceneObject::ChildCount() const {
  return static_cast<std::size_t>(std::count_if(
      _children.begin(), _children.end(), [](const auto& c) { return !c->_destroyRequested; }));
}

// With children A, B (destroyed) and C, Child(1) passes A and lowers the index to 0, skips B and
// returns C.
SceneObject* SceneObject::Child(std::size_t index) const {
  for (const auto& child : _children) {
    if (child->_destroyRequested) continue;
    if (index == 0) return child.get();
    --index;
  }
  return nullptr;
}

std::vector<SceneObject*> SceneObject::Children() const {
  std::vector<SceneObject*> out;
  out.reserve(_children.size());
  for (const auto& child : _children)
    if (!child->_destroyRequested) out.push_back(child.get());
  return out;
}

// Gives the list that owns this object. It is null for a template root and for a parentless object
// already torn down, so callers must check it.
std::vector<std::shared_ptr<SceneObject>>* SceneObject::SiblingList() const {
  if (_parent != nullptr) return &_parent->_children;
  if (_scene != nullptr && !_torndown) return &_scene->_roots;
  return nullptr;
}

// Counts only live entries in front of this object, which matches the numbering of Child. Without
// a list the answer is 0.
std::size_t SceneObject::SiblingIndex() const {
  auto* list = SiblingList();
  if (list == nullptr) return 0;
  std::size_t index = 0;
  for (const auto& s : *list) {
    if (s.get() == this) return index;
    if (!s->_destroyRequested) ++index;
  }
  return index;
}

namespace {
// Inserts `object` so that it becomes the index-th live entry of `list`.
void InsertAtLiveIndex(std::vector<std::shared_ptr<SceneObject>>& list,
                       std::shared_ptr<SceneObject> object, std::size_t index) {
  // For A, X (destroyed), B and index 1, the object lands between X and B. An index at or past the
  // live count appends.
  std::size_t live = 0;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->IsDestroyed()) continue;
    if (live == index) {
      // The insertion invalidates `it`, so the loop must end here.
      list.insert(it, std::move(object));
      return;
    }
    ++live;
  }
  list.push_back(std::move(object));
}

// Hands the list's ownership to the caller, who must keep the result if the object is to live on.
// Null means it was not in the list.
std::shared_ptr<SceneObject> TakeFrom(std::vector<std::shared_ptr<SceneObject>>& list,
                                      const SceneObject* object) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const auto& entry) { return entry.get() == object; });
  if (it == list.end()) return nullptr;
  auto taken = std::move(*it);
  list.erase(it);
  return taken;
}
}  // namespace

void SceneObject::SetSiblingIndex(std::size_t index) {
  auto* list = SiblingList();
  if (list == nullptr) return;
  // Taking the object out first makes `index` its final position: moving A to 2 in A, B, C leaves
  // B, C and then appends, giving B, C, A.
  auto self = TakeFrom(*list, this);
  if (self) InsertAtLiveIndex(*list, std::move(self), index);
}

void SceneObject::SetAsLastSibling() {
  auto* list = SiblingList();
  if (list == nullptr) return;
  auto self = TakeFrom(*list, this);
  if (self) list->push_back(std::move(self));
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement, bool asFirstChild) {
  // A destroyed object ignores the call, even with an invalid parent. The checks below all come
  // before the first change, so a throw from them leaves the tree as it was.
  if (_destroyRequested) return;
  if (parent != nullptr) {
    // IsChildOf also accepts the object itself. A cycle would make every walk up the parents
    // endless.
    if (parent->IsChildOf(*this))
      throw std::invalid_argument(
          Format("Cannot make '{0}' a child of itself or of one of its descendants", Path()));
    if (parent->_scene != _scene)
      throw std::invalid_argument(
          Format("Cannot move '{0}' under '{1}': they belong to different scenes or templates",
                 Path(), parent->Path()));
    if (parent->IsDestroyed())
      throw std::invalid_argument(
          Format("Cannot move '{0}' under the destroyed object '{1}'", Path(), parent->Path()));
  } else if (_scene == nullptr) {
    throw std::invalid_argument(Format("The template object '{0}' cannot become a root", Path()));
  }

  auto* oldList = SiblingList();
  // Staying under the same parent only reorders: no hooks run and the placement is untouched.
  if (parent == _parent) {
    if (asFirstChild) {
      SetAsFirstSibling();
    } else {
      SetAsLastSibling();
    }
    return;
  }

  // Read before the parent changes, because world values depend on the ancestors.
  const Vector3 position = _transform.Position();
  const Quaternion rotation = _transform.Rotation();
  const Vector3 scale = _transform.LossyScale();

  // One list serves all three hook passes, so a behaviour added by a hook during the move is not
  // part of them. It stays empty for templates.
  std::vector<Behaviour*> subtree;
  if (_scene != nullptr) CollectBehaviours(*this, subtree, true);
  for (Behaviour* b : subtree) BehaviourAccess::RunParentChanging(*b);
  if (_destroyRequested) return;  // a hook destroyed it
  // A hook may have moved it already: take it from wherever it is now.
  oldList = SiblingList();
  std::shared_ptr<SceneObject> self = oldList ? TakeFrom(*oldList, this) : shared_from_this();
  if (!self) self = shared_from_this();
  _parent = parent;
  // A null parent implies a scene here, since the check above rejects templates.
  auto& newList = parent ? parent->_children : _scene->_roots;
  if (asFirstChild) {
    InsertAtLiveIndex(newList, std::move(self), 0);
  } else {
    newList.push_back(std::move(self));
  }
  // Must follow the change of `_parent`, so that the saved world values are converted against the
  // new ancestors.
  if (keepWorldPlacement) _transform.SetWorldPlacement(position, rotation, scale);
  // Every OnParentChanged runs before the first Refresh, so enabling hooks see a subtree that has
  // been told of its new parent.
  for (Behaviour* b : subtree) BehaviourAccess::RunParentChanged(*b);
  for (Behaviour* b : subtree) BehaviourAccess::Refresh(*b);
}

SceneObject& SceneObject::CreateChild(std::string name, bool asFirstChild) {
  auto child = std::make_shared<SceneObject>(PrivateTag{}, std::move(name), _scene, _app);
  child->_parent = this;
  // A child made under a destroyed object counts as destroyed too, which keeps IsDestroyed a plain
  // flag test without a walk upwards.
  child->_destroyRequested = _destroyRequested;
  SceneObject& ref = *child;
  if (asFirstChild) {
    InsertAtLiveIndex(_children, std::move(child), 0);
  } else {
    _children.push_back(std::move(child));
  }
  return ref;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (const auto& child : _children)
    if (!child->_destroyRequested && child->_name == name) return child.get();
  return nullptr;
}

// "Body/Gun" yields "Body", then "Gun". Empty parts are skipped, so "/Body//Gun" finds the same
// object; a missing name ends the walk with null.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty() && current != nullptr) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) current = current->FindChild(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o != nullptr; o = o->_parent)
    if (o == &ancestor) return true;
  return false;
}

std::vector<Behaviour*> SceneObject::Components() const {
  std::vector<Behaviour*> out;
  CollectComponents(out);
  return out;
}

void SceneObject::CollectComponents(std::vector<Behaviour*>& out) const {
  out.clear();
  for (const auto& c : _components)
    if (!c->IsDestroyed()) out.push_back(c.get());
}

void SceneObject::Attach(std::shared_ptr<Behaviour> component) {
  if (_destroyRequested)
    throw std::logic_error(
        Format("Cannot add {0} to the destroyed object '{1}'", component->TypeName(), Path()));
  // Both links are set before any hook, so OnCreated can already reach its object.
  component->_object = weak_from_this();
  component->_objectPointer = this;
  Behaviour& b = *component;
  _components.push_back(std::move(component));
  if (_scene == nullptr) return;  // templates get no hooks
  // While the scene is being built, hooks wait in its queue, which holds weak references and so
  // does not keep the component alive.
  if (_scene->IsBuilding()) {
    _scene->_pendingCreated.push_back(b.weak_from_this());
    return;
  }
  // OnCreated has to come before Refresh, which may enable the behaviour.
  BehaviourAccess::RunCreated(b);
  BehaviourAccess::Refresh(b);
}

void SceneObject::Destroy() {
  if (_destroyRequested) return;
  // Keeps this object alive to the end of the call: for a template, the parent's list may hold the
  // last other owner.
  auto self = shared_from_this();
  // Marks the whole subtree at once so that it reads as destroyed from now on.
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->_destroyRequested = true;
    for (auto& child : o->_children) stack.push_back(child.get());
  }
  if (_scene != nullptr) {
    // Only the top object is queued; its descendants just carry the mark.
    _scene->_pendingObjectDestroys.push_back(self);
    return;
  }
  // Templates have no hooks: detach at once (freed when the last owner lets go).
  if (_parent != nullptr) {
    TakeFrom(_parent->_children, this);
    _parent = nullptr;
  }
  _torndown = true;
}

bool SceneObject::IsDestroyed() const {
  return _destroyRequested;
}

}  // namespace sumfire::engine
