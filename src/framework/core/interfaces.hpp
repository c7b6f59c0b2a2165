#pragma once
// The framework's interfaces: what the controller sees of a model and of a view, and the
// component operations shared by models, components and component containers.
//
// Pointer conventions: arguments and results that are raw pointers are valid for the call
// only (none = nullptr); keep a model with `BaseModel::WeakSelf()`, a component as the
// `std::shared_ptr` the operations hand out, a view through its `ViewHandle`.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "framework/core/type.hpp"

namespace sumfire::engine {
class Application;
}

namespace sumfire {

class BaseModelComponent;
class MethodPermitter;
class IAbstractController;

// Component operations. The `Type` forms are the virtual ones; the typed forms are built on
// them. A class matches a component when the component is of that class or derived from it.
// Derived classes that override a `Type` form bring the typed forms back with
// `using IComponentsHolder::AddComponent;` (and so on).
class IComponentsHolder {
 public:
  virtual ~IComponentsHolder() = default;

  // The new component, or none when adding was refused or impossible.
  virtual std::shared_ptr<BaseModelComponent> AddComponent(Type type) = 0;
  // The first held component of that class in adding order (counting disabled ones and ones
  // whose removal has begun), or none.
  virtual std::shared_ptr<BaseModelComponent> GetComponent(Type type) = 0;
  // Gives the held component (returns false) or adds one and gives it (returns true; the
  // component is none when adding was refused).
  virtual bool RequireComponent(Type type, std::shared_ptr<BaseModelComponent>& component) = 0;
  virtual void RemoveComponent(Type type) = 0;
  virtual void RemoveComponent(BaseModelComponent* component) = 0;
  // Counts disabled components only with the flag; never counts ones being removed.
  virtual bool HasComponent(Type type, bool incDisabledComponents) = 0;

  template <typename T>
  std::shared_ptr<T> AddComponent() {
    return std::dynamic_pointer_cast<T>(AddComponent(Type::Of<T>()));
  }
  template <typename T>
  std::shared_ptr<T> GetComponent() {
    return std::dynamic_pointer_cast<T>(GetComponent(Type::Of<T>()));
  }
  template <typename T>
  bool RequireComponent(std::shared_ptr<T>& component) {
    std::shared_ptr<BaseModelComponent> found;
    const bool added = RequireComponent(Type::Of<T>(), found);
    component = std::dynamic_pointer_cast<T>(found);
    return added;
  }
  template <typename T>
  void RemoveComponent() {
    RemoveComponent(Type::Of<T>());
  }
  template <typename T>
  bool HasComponent(bool incDisabledComponents) {
    return HasComponent(Type::Of<T>(), incDisabledComponents);
  }
};

// Enabling and disabling components by class.
class IComponentsEnableModifier {
 public:
  virtual ~IComponentsEnableModifier() = default;
  // Whether a component of that class is held; if so `isEnabled` tells its state (false
  // otherwise).
  virtual bool TryIsEnabledCheck(Type type, bool& isEnabled) = 0;
  virtual void SetComponentEnabledState(Type type, bool enabledState) = 0;

  template <typename T>
  bool TryIsEnabledCheck(bool& isEnabled) {
    return TryIsEnabledCheck(Type::Of<T>(), isEnabled);
  }
  template <typename T>
  void SetComponentEnabledState(bool enabledState) {
    SetComponentEnabledState(Type::Of<T>(), enabledState);
  }
};

// A model as the controller sees it.
class IModel {
 public:
  virtual ~IModel() = default;
  // The link, or none (before linking and after teardown).
  virtual std::shared_ptr<IAbstractController> LinkingController() const = 0;
  // The permission gate, or none after teardown.
  virtual std::shared_ptr<sumfire::MethodPermitter> GetMethodPermitter() const = 0;
  // Called by the link only.
  virtual void SetupModel(const std::shared_ptr<IAbstractController>& controller) = 0;
  virtual void Destroy() = 0;
  // A handle that does not keep the model alive.
  virtual std::weak_ptr<IModel> WeakModel() const = 0;
  virtual std::string ToString() const = 0;
};

// What a view can reach through its link: the linked model's permission gate.
class IMethodPermitter {
 public:
  virtual ~IMethodPermitter() = default;
  // None when the link has no model (any more).
  virtual std::shared_ptr<sumfire::MethodPermitter> GetMethodPermitter() const = 0;
};

class IAbstractController : public IMethodPermitter {
 public:
  // Raised as the last step of creating the link.
  virtual engine::Event<IAbstractController*>& ControllerSetupEvent() = 0;
  virtual bool HasView() const = 0;
  virtual void Destroy() = 0;
};

// Every view. A view does not own its model; its link is held weakly.
class IView {
 public:
  IView() = default;
  // A copy is a different view with its own life token.
  IView(const IView&) : IView() {}
  IView& operator=(const IView&) { return *this; }
  virtual ~IView() = default;
  // The link as seen by a view, or none.
  virtual std::shared_ptr<IMethodPermitter> LinkingController() const = 0;
  virtual void PreSetupView(const std::shared_ptr<IMethodPermitter>& controller) = 0;
  virtual void SetupView() = 0;
  virtual void DestroyView() = 0;
  virtual void PreDestroyView() = 0;
  virtual std::string ToString() const = 0;
  // The application the view lives in (a scene-object view: its object's), or none.
  virtual engine::Application* ViewApplication() const { return nullptr; }

  // Expires when the view object is freed; links use it to never call a freed view.
  std::weak_ptr<void> LifeToken() const { return _lifeToken; }

 private:
  std::shared_ptr<char> _lifeToken = std::make_shared<char>(0);
};

// Non-owning reference to a view that knows whether the view still exists.
class ViewHandle {
 public:
  ViewHandle() = default;
  explicit ViewHandle(IView* view)
      : _view(view), _token(view ? view->LifeToken() : std::weak_ptr<void>()) {}
  // The view while it exists, else none.
  IView* Get() const { return (_view != nullptr && !_token.expired()) ? _view : nullptr; }
  // Whether a view was set (even if it has since been freed).
  bool IsSet() const { return _view != nullptr; }
  bool Refers(const IView* view) const { return view != nullptr && _view == view; }
  void Reset() {
    _view = nullptr;
    _token.reset();
  }

 private:
  IView* _view = nullptr;
  std::weak_ptr<void> _token;
};

}  // namespace sumfire
