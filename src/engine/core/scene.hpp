#pragma once
// Scenes, the registry of scene builders and the template library.
//
// A scene is built in code by the builder registered under its name. The application loads
// one scene at a time (single mode): a load requested during a frame is carried out in the
// frame's pending-scene-load step; the old scene is torn down completely (every object's
// OnDisabled / OnDestroyed hooks run and the objects are freed) before the builder of the
// new scene runs; loading the scene that is loaded now builds a fresh copy.
//
// While the builder runs the scene is "building": behaviours added then get their OnCreated
// only after the builder returns (all of them, in hierarchy order, whatever their active
// state), then OnEnabled for the enabled and active ones; OnStart follows in the scene's
// first frame. A builder that throws leaves the scene with what it built (logged as an
// error).
//
// Templates are scene objects that live outside any scene: application-wide ones in the
// `TemplateLibrary` (registered by resource-like path, built on first use, kept for the
// run), or scene-owned ones made with `Scene::CreateTemplate` (kept until the scene
// unloads). `Scene::Instantiate` copies any object tree, template or live, into the scene.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.hpp"

namespace sumfire::engine {

class Application;
class Scene;
namespace detail {
struct CopyJob;
}

using SceneBuilder = std::function<void(Scene&)>;

class Scene {
 public:
  Scene(Application& app, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  Application& App() const { return *_app; }
  // True while the builder runs.
  bool IsBuilding() const { return _building; }
  // True once the scene has been torn down.
  bool IsUnloaded() const { return _unloaded; }

  // A new empty, active object under `parent` (null: a new root), last or first.
  // Throws std::invalid_argument when the parent belongs elsewhere or is destroyed.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr,
                            bool asFirstChild = false);
  // A snapshot of the live root objects in order.
  std::vector<SceneObject*> RootObjects() const;
  // By path from a root ("Canvas/TopBar"); the first match in sibling order.
  SceneObject* Find(std::string_view path) const;
  // The first live object with that name, depth first over the whole scene (also
  // inactive ones).
  SceneObject* FindByName(std::string_view name) const;

  // Deep copy of `original` (a template or any live object, of this scene or another)
  // under `parent` (null: a new root): names, active flags, local transforms, children and
  // behaviours with their member values; handles into the copied tree point to the copies.
  // The copy's hooks then run (see the header comment: OnCloned, OnCreated, OnEnabled),
  // at once unless the scene is building. The copy keeps the original's local
  // transform relative to its new parent. Throws std::logic_error when a behaviour cannot
  // be copied.
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                           bool asFirstChild = false);
  // Copies the object of a component and gives the copy's corresponding component.
  template <typename T>
  T& Instantiate(const T& component, SceneObject* parent = nullptr, bool asFirstChild = false) {
    const Behaviour& base = component;
    return static_cast<T&>(InstantiateComponent(base, parent, asFirstChild));
  }

  // A template owned by this scene, outside its hierarchy (no hooks, never drawn), freed
  // when the scene unloads.
  SceneObject& CreateTemplate(std::string name);

  // The first live component of that kind in the scene, depth first.
  template <typename T>
  T* FindComponent(bool includeInactive = false) const {
    for (const auto& root : _roots)
      if (!root->IsDestroyed())
        if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectComponents(out, includeInactive);
    return out;
  }
  // FindComponents into the caller's list (cleared first): a per-frame query that keeps its
  // list allocates nothing once the list has grown.
  template <typename T>
  void CollectComponents(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    for (const auto& root : _roots) {
      if (root->IsDestroyed()) continue;
      root->VisitDepthFirst(includeInactive, [&out](const SceneObject& o) {
        for (const auto& c : o._components)
          if (auto* typed = ComponentCast<T>(c.get()); typed != nullptr && !c->IsDestroyed())
            out.push_back(typed);
        return true;
      });
    }
  }

  // --- used by the application's frame loop -----------------------------------------
  // OnStart for the pending behaviours, then OnUpdate for every enabled and active one.
  void Update(float deltaSeconds);
  // Carries out the requested destructions (hooks), then frees what they released.
  // Repeats until no new request appears (bounded).
  void ProcessDestroys();
  // Tears the whole scene down (every hook) and frees it.
  void Unload();
  // Runs the builder in building mode, then the deferred creation hooks.
  void Build(const SceneBuilder& builder);

 private:
  friend class SceneObject;
  friend class Behaviour;
  friend struct SceneAccess;

  Behaviour& InstantiateComponent(const Behaviour& component, SceneObject* parent,
                                  bool asFirstChild);
  SceneObject* InstantiateWith(const SceneObject& original, SceneObject* parent, bool asFirstChild,
                               detail::CopyJob& job);

  Application* _app;
  std::string _name;
  std::vector<std::shared_ptr<SceneObject>> _roots;
  std::vector<std::shared_ptr<SceneObject>> _templates;
  // Objects and behaviours whose destruction was requested, in request order.
  std::vector<std::weak_ptr<SceneObject>> _pendingObjectDestroys;
  std::vector<std::weak_ptr<Behaviour>> _pendingBehaviourDestroys;
  // Torn down, waiting to be freed.
  std::vector<std::shared_ptr<SceneObject>> _graveyard;
  std::vector<std::shared_ptr<Behaviour>> _behaviourGraveyard;
  // Created during the build, waiting for their creation hooks.
  std::vector<std::weak_ptr<Behaviour>> _pendingCreated;
  std::vector<Behaviour*> _frameList;  // reused per frame
  bool _building = false;
  bool _unloaded = false;
  bool _unloading = false;
};

// Scene builders by name.
class SceneRegistry {
 public:
  // Registers or replaces (with a warning) the builder of a scene.
  void Register(std::string name, SceneBuilder builder);
  bool Has(std::string_view name) const;
  // Null when unknown.
  const SceneBuilder* Find(std::string_view name) const;
  // Sorted.
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, SceneBuilder, std::less<>> _builders;
};

// Application-wide templates by path ("MonoPopupViews/GenericPopup").
class TemplateLibrary {
 public:
  using Builder = std::function<void(SceneObject& root)>;

  explicit TemplateLibrary(Application* app = nullptr) : _app(app) {}

  // Registers or replaces the builder of a template; the root object is named after the
  // last path segment and handed to the builder on first use.
  void Register(std::string path, Builder builder);
  bool Has(std::string_view path) const;
  // The template, built on first request; null when unknown or when its builder threw
  // (logged as an error).
  SceneObject* Get(std::string_view path);
  // Names of the templates directly inside a folder ("MonoPopupViews" or
  // "MonoPopupViews/"), sorted.
  std::vector<std::string> List(std::string_view folder) const;
  // Drops every built template (builders stay registered).
  void ClearBuilt();

 private:
  struct Entry {
    Builder builder;
    std::shared_ptr<SceneObject> built;
  };
  Application* _app;
  std::map<std::string, Entry, std::less<>> _entries;
};

}  // namespace sumfire::engine
