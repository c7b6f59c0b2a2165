/*
 * Runs a scene's life: building it, copying object trees into it, calling its frame hooks and
 * tearing it down. It also keeps scene builders by name and templates by path. Shared pointers own
 * the roots and children, while the pending queues hold weak ones. Destruction takes two steps:
 * requests wait until ProcessDestroys runs the hooks, and what was torn down then waits in
 * graveyards until that flush ends. Update relies on this, since it walks raw pointers. Creation
 * hooks go out in passes, so a batch finishes one stage before the next begins.
 */
#include "engine/core/scene.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/application.hpp"
#include "engine/core/internal/lifecycle.hpp"

namespace sumfire::engine {

namespace {
// Bound on the rounds of one destroy flush: hooks that keep requesting new destructions
// carry on in the next frame.
constexpr int kMaxDestroyRounds = 64;
}  // namespace

Scene::Scene(Application& app, std::string name) : _app(&app), _name(std::move(name)) {}

// Runs the teardown hooks even when the owner did not call Unload first.
Scene::~Scene() {
  if (!_unloaded) Unload();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent, bool asFirstChild) {
  if (parent != nullptr) {
    if (parent->GetScene() != this)
      throw std::invalid_argument(
          Format("Cannot create '{0}' under '{1}': the parent is not in scene '{2}'", name,
                 parent->Path(), _name));
    if (parent->IsDestroyed())
      throw std::invalid_argument(
          Format("Cannot create '{0}' under the destroyed object '{1}'", name, parent->Path()));
    return parent->CreateChild(std::move(name), asFirstChild);
  }
  auto object = std::make_shared<SceneObject>(SceneObject::PrivateTag{}, std::move(name), this);
  // Taken before the move empties the pointer. The object lives on the heap, so the reference
  // survives later growth of _roots.
  SceneObject& ref = *object;
  if (asFirstChild) {
    _roots.insert(_roots.begin(), std::move(object));
  } else {
    _roots.push_back(std::move(object));
  }
  return ref;
}

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> out;
  // Destroyed roots stay in _roots until ProcessDestroys removes them, so lookups have to skip
  // them.
  for (const auto& root : _roots)
    if (!root->IsDestroyed()) out.push_back(root.get());
  return out;
}

SceneObject* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  // "Canvas/TopBar" splits into "Canvas" and the rest, which the root resolves. Roots may share a
  // name: when one "Canvas" lacks "TopBar", the loop goes on to the next.
  for (const auto& root : _roots) {
    if (root->IsDestroyed() || root->Name() != first) continue;
    if (slash == std::string_view::npos) return root.get();
    if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

SceneObject* Scene::FindByName(std::string_view name) const {
  SceneObject* found = nullptr;
  for (const auto& root : _roots) {
    if (root->IsDestroyed()) continue;
    root->VisitDepthFirst(true, [&](const SceneObject& o) {
      if (o.Name() != name) return true;
      found = const_cast<SceneObject*>(&o);
      return false;
    });
    if (found) return found;
  }
  return nullptr;
}

SceneObject& Scene::CreateTemplate(std::string name) {
  // Kept apart from _roots, so Update, Find and RootObjects do not meet it.
  _templates.push_back(SceneObject::CreateTemplate(std::move(name), _app));
  return *_templates.back();
}

// --- copies ---------------------------------------------------------------------------

namespace detail {
// One copy under way: originals to copies, and the copied behaviours in hierarchy order.
struct CopyJob {
  CloneContext context;
  // Strong pointers, so a behaviour that one hook gets rid of still exists when a later pass
  // reaches it.
  std::vector<std::shared_ptr<Behaviour>> behaviours;
};
}  // namespace detail

struct SceneAccess {
  // Registers each object before its components and children, which puts job.behaviours in
  // hierarchy order. The top copy knows its parent but is not yet in the parent's list;
  // InstantiateWith links it once the tree is complete, so an exception here leaves the hierarchy
  // unchanged.
  static std::shared_ptr<SceneObject> CopyTree(const SceneObject& original, Scene* scene,
                                               SceneObject* parent, detail::CopyJob& job) {
    auto copy = std::make_shared<SceneObject>(SceneObject::PrivateTag{}, original.Name(), scene);
    copy->_parent = parent;
    copy->_activeSelf = original.ActiveSelf();
    copy->_transform.CopyLocalFrom(original.GetTransform());
    job.context.Add(&original, copy);
    for (const auto& component : original._components) {
      // Destroyed parts of a live object are left out. When the original itself is destroyed, its
      // parts are copied regardless, or the copy would lack them.
      if (component->IsDestroyed() && !original.IsDestroyed()) continue;
      std::shared_ptr<Behaviour> clone = component->Clone();
      const Behaviour* cloneRaw = clone.get();
      const Behaviour* originalRaw = component.get();
      // A class that merely inherits Clone would yield an object of its base class. Instantiate<T>
      // depends on the exact type, because it applies static_cast to the result.
      if (cloneRaw == nullptr || typeid(*cloneRaw) != typeid(*originalRaw))
        throw std::logic_error(Format("{0}::Clone did not give a {0}", component->TypeName()));
      BehaviourAccess::Bind(*clone, copy);
      job.context.Add(component.get(), clone);
      job.behaviours.push_back(clone);
      copy->_components.push_back(std::move(clone));
    }
    for (const auto& child : original._children) {
      if (child->IsDestroyed() && !original.IsDestroyed()) continue;
      copy->_children.push_back(CopyTree(*child, scene, copy.get(), job));
    }
    return copy;
  }
};

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject* parent,
                                bool asFirstChild) {
  detail::CopyJob job;
  return *InstantiateWith(original, parent, asFirstChild, job);
}

Behaviour& Scene::InstantiateComponent(const Behaviour& component, SceneObject* parent,
                                       bool asFirstChild) {
  SceneObject* object = component.ObjectOrNull();
  if (object == nullptr)
    throw std::logic_error(
        Format("Cannot copy {0}: it is not attached to a scene object", component.TypeName()));
  detail::CopyJob job;
  InstantiateWith(*object, parent, asFirstChild, job);
  // Maps the given component to its counterpart in the copied object. There is none for a
  // component destroyed on a live object, because CopyTree skips it.
  auto copy = job.context.CopyOf(&component);
  if (!copy)
    throw std::logic_error(
        Format("Cannot copy {0}: it was destroyed before the copy", component.TypeName()));
  return *copy;
}

SceneObject* Scene::InstantiateWith(const SceneObject& original, SceneObject* parent,
                                    bool asFirstChild, detail::CopyJob& job) {
  if (_unloaded) throw std::logic_error(Format("Scene '{0}' is unloaded", _name));
  if (parent != nullptr && parent->GetScene() != this)
    throw std::invalid_argument(
        Format("Cannot copy '{0}' under '{1}': the parent is not in scene '{2}'", original.Name(),
               parent->Path(), _name));
  if (parent != nullptr && parent->IsDestroyed())
    throw std::invalid_argument(Format("Cannot copy '{0}' under the destroyed object '{1}'",
                                       original.Name(), parent->Path()));

  std::shared_ptr<SceneObject> copy;
  detail::RefFixups fixups;
  {
    // A handle may point to an object copied later in the walk, such as a first child referring to
    // the second. Redirecting therefore waits for Apply, when the context holds every pair.
    detail::RefFixups::Scope scope(fixups);
    copy = SceneAccess::CopyTree(original, this, parent, job);
  }
  fixups.Apply(job.context);

  SceneObject* result = copy.get();
  auto& list = parent ? parent->_children : _roots;
  if (asFirstChild) {
    // Inserts before the first live entry, not at index 0: [destroyed, A] becomes [destroyed,
    // copy, A]. With no live entry the copy goes to the end.
    std::size_t live = 0;
    auto it = list.begin();
    for (; it != list.end(); ++it)
      if (!(*it)->IsDestroyed() && live++ == 0) break;
    list.insert(it, std::move(copy));
  } else {
    list.push_back(std::move(copy));
  }

  // The copy is linked and its handles redirected by now, so hooks see the finished tree. This
  // pass runs even while building; only creation and enabling are left to Build.
  for (auto& b : job.behaviours) BehaviourAccess::RunCloned(*b, job.context);
  if (_building) {
    for (auto& b : job.behaviours) _pendingCreated.push_back(b);
  } else {
    for (auto& b : job.behaviours) BehaviourAccess::RunCreated(*b);
    for (auto& b : job.behaviours) BehaviourAccess::Refresh(*b);
  }
  return result;
}

// --- frame work -----------------------------------------------------------------------

void Scene::Build(const SceneBuilder& builder) {
  _building = true;
  try {
    builder(*this);
  } catch (const std::exception& e) {
    Log::Error(Format("Building scene '{0}' failed: {1}", _name, e.what()));
  } catch (...) {
    Log::Error(Format("Building scene '{0}' failed with an unknown exception", _name));
  }
  // Cleared before the hooks run, so a copy made inside OnCreated gets its own hooks at once
  // instead of joining a queue that has already been taken.
  _building = false;
  auto pending = std::move(_pendingCreated);
  _pendingCreated.clear();
  std::unordered_set<const Behaviour*> waiting;
  std::vector<std::shared_ptr<Behaviour>> alive;  // held while the hooks run
  for (auto& weak : pending)
    if (auto b = weak.lock()) {
      waiting.insert(b.get());
      alive.push_back(std::move(b));
    }
  // Hierarchy order, whatever order the builder added things in; templates of the scene
  // are not part of it (they get no hooks).
  std::vector<Behaviour*> order;
  for (const auto& root : _roots) CollectBehaviours(*root, order, false);
  std::vector<Behaviour*> sorted;
  sorted.reserve(waiting.size());
  // With A in the first root and B in the second, the hooks run A then B even when the builder
  // added B first.
  for (Behaviour* b : order)
    if (waiting.count(b) != 0) sorted.push_back(b);
  for (auto& b : sorted) BehaviourAccess::RunCreated(*b);
  for (auto& b : sorted) BehaviourAccess::Refresh(*b);
}

void Scene::Update(float deltaSeconds) {
  // The work list is fixed before any hook runs, so behaviours added by hooks join in the next
  // frame.
  _frameList.clear();
  for (const auto& root : _roots)
    if (!root->IsDestroyed() && root->ActiveSelf()) {
      root->VisitDepthFirst(false, [&](const SceneObject& o) {
        for (const auto& c : SceneObjectAccess::Components(o))
          if (!c->IsDestroyed()) _frameList.push_back(c.get());
        return true;
      });
    }
  // Nothing is freed before the deferred-destroy step, so the raw pointers stay valid.
  std::vector<Behaviour*> list;
  // Walking a local list keeps the loops independent of the member; the swap at the end hands the
  // buffer back for reuse.
  list.swap(_frameList);
  // The state is asked right before each call because an earlier hook in the pass may have changed
  // it.
  for (Behaviour* b : list)
    if (!BehaviourAccess::Started(*b) && BehaviourAccess::ShouldBeEnabled(*b))
      BehaviourAccess::RunStart(*b);
  // A behaviour enabled after its turn in the start pass is not started yet, so it waits for the
  // next frame.
  for (Behaviour* b : list)
    if (BehaviourAccess::Started(*b) && BehaviourAccess::ShouldBeEnabled(*b))
      BehaviourAccess::RunUpdate(*b, deltaSeconds);
  list.swap(_frameList);
}

namespace {
void TearDownTree(SceneObject& root) {
  std::vector<Behaviour*> all;
  CollectBehaviours(root, all, false);
  // The whole tree is disabled before the first destroyed hook runs.
  for (Behaviour* b : all) BehaviourAccess::RunTeardownDisable(*b);
  for (Behaviour* b : all) BehaviourAccess::RunTeardownDestroyed(*b);
}
}  // namespace

void Scene::ProcessDestroys() {
  for (int round = 0; round < kMaxDestroyRounds; ++round) {
    if (_pendingObjectDestroys.empty() && _pendingBehaviourDestroys.empty()) break;
    // Moving the queues out lets a hook's new request land in an empty queue for the next round,
    // instead of changing the vector being walked.
    auto objects = std::move(_pendingObjectDestroys);
    _pendingObjectDestroys.clear();
    auto behaviours = std::move(_pendingBehaviourDestroys);
    _pendingBehaviourDestroys.clear();
    for (auto& weak : objects) {
      auto object = weak.lock();
      // When parent and child are both requested, the parent's turn marks the child, whose own
      // entry is then skipped. In the other order, the child is already detached when the parent's
      // turn comes.
      if (!object || object->_torndown) continue;
      TearDownTree(*object);
      // Detach, keep for freeing after every hook of this flush.
      std::vector<SceneObject*> stack{object.get()};
      while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->_torndown = true;
        for (auto& child : o->_children) stack.push_back(child.get());
      }
      auto* list = object->_parent ? &object->_parent->_children : &_roots;
      // Only the top object is unlinked; its descendants stay attached below it. The local pointer
      // keeps it alive through the erase.
      std::erase_if(*list, [&](const auto& entry) { return entry == object; });
      object->_parent = nullptr;
      _graveyard.push_back(object);
    }
    for (auto& weak : behaviours) {
      auto b = weak.lock();
      if (!b || BehaviourAccess::TornDown(*b)) continue;
      BehaviourAccess::RunTeardown(*b);
      if (SceneObject* o = b->ObjectOrNull()) std::erase(o->_components, b);
      _behaviourGraveyard.push_back(std::move(b));
    }
  }
  if (!_pendingObjectDestroys.empty() || !_pendingBehaviourDestroys.empty())
    Log::Warning(
        Format("Scene '{0}': destroy requests kept coming; the rest waits a frame", _name));
  // Torn-down objects no longer belong to the scene.
  for (auto& object : _graveyard) {
    // Done after all rounds, so hooks in this flush can still reach the scene through their
    // objects.
    std::vector<SceneObject*> stack{object.get()};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      o->_scene = nullptr;
      for (auto& child : o->_children) stack.push_back(child.get());
    }
  }
  _graveyard.clear();
  _behaviourGraveyard.clear();
}

void Scene::Unload() {
  // A hook may call Unload again; _unloading turns that call into a no-op.
  if (_unloaded || _unloading) return;
  _unloading = true;
  // Everything reads as destroyed from the start, whatever order the hooks run in.
  for (int round = 0; round < kMaxDestroyRounds && !_roots.empty(); ++round) {
    // Iterates over a copy, so changes to _roots cannot disturb the loop. Roots created by hooks
    // are destroyed in the next round.
    for (const auto& root : std::vector<std::shared_ptr<SceneObject>>(_roots)) root->Destroy();
    ProcessDestroys();
  }
  // Handles requests still queued when no root is left, or when there was none to begin with.
  ProcessDestroys();
  // Set only after the hooks, because InstantiateWith throws once it is true. Roots remaining past
  // the round limit are simply released below.
  _unloaded = true;
  _unloading = false;
  _roots.clear();
  _templates.clear();
  _pendingCreated.clear();
}

// --- registry -------------------------------------------------------------------------

void SceneRegistry::Register(std::string name, SceneBuilder builder) {
  if (Has(name))
    Log::Warning(
        Format("Scene '{0}' was registered again; the new builder replaces the old one", name));
  _builders[std::move(name)] = std::move(builder);
}

bool SceneRegistry::Has(std::string_view name) const {
  return _builders.find(name) != _builders.end();
}

const SceneBuilder* SceneRegistry::Find(std::string_view name) const {
  auto it = _builders.find(name);
  // The pointer aims into a map node: registering other names leaves it valid, and registering
  // this name again changes the builder behind it.
  return it == _builders.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : _builders) names.push_back(name);
  return names;
}

// --- templates ------------------------------------------------------------------------

namespace {
// Registration and lookup share this, so "/Popups/Generic/" and "Popups/Generic" are one key.
// Inner slashes stay.
std::string TrimSlashes(std::string_view text) {
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return std::string(text);
}
}  // namespace

void TemplateLibrary::Register(std::string path, Builder builder) {
  path = TrimSlashes(path);
  // Replacing the whole entry also lets go of a template already built, so the next Get uses the
  // new builder.
  _entries[std::move(path)] = Entry{std::move(builder), nullptr};
}

bool TemplateLibrary::Has(std::string_view path) const {
  return _entries.find(TrimSlashes(path)) != _entries.end();
}

SceneObject* TemplateLibrary::Get(std::string_view path) {
  auto it = _entries.find(TrimSlashes(path));
  if (it == _entries.end()) return nullptr;
  // Map references survive insertions, so a builder can register other templates while this entry
  // and its key are in use.
  Entry& entry = it->second;
  // A built template that has since been destroyed is made anew.
  if (entry.built && !entry.built->IsDestroyed()) return entry.built.get();
  const std::string& key = it->first;
  const auto slash = key.rfind('/');
  auto root =
      SceneObject::CreateTemplate(slash == std::string::npos ? key : key.substr(slash + 1), _app);
  try {
    if (entry.builder) entry.builder(*root);
  } catch (const std::exception& e) {
    Log::Error(Format("Building template '{0}' failed: {1}", key, e.what()));
    return nullptr;
  }
  // Stored only on success: after a throw the partial root is dropped and the next Get tries
  // again.
  entry.built = std::move(root);
  return entry.built.get();
}

std::vector<std::string> TemplateLibrary::List(std::string_view folder) const {
  const std::string prefix = TrimSlashes(folder);
  std::vector<std::string> names;
  for (const auto& [path, entry] : _entries) {
    // Only direct children match: "A/B/C" has the parent "A/B", so it is listed for "A/B" but not
    // for "A".
    const auto slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (parent == prefix)
      names.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void TemplateLibrary::ClearBuilt() {
  // Pointers handed out by earlier Get calls must not be relied on after this.
  for (auto& [path, entry] : _entries) entry.built.reset();
}

}  // namespace sumfire::engine
