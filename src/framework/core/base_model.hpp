#pragma once
// Root of every model.
//
// Ownership and lifetime:
// - Models are shared objects: create them with `MakeModel<T>(args...)`. Whoever needs the
//   model alive holds a std::shared_ptr; everyone else holds `WeakSelf()`. `WeakSelf()` and
//   `SharedSelf()` already work inside the constructors of derived models.
// - A model owns its component container, its `MethodPermitter` and its link (`Controller`).
// - `Destroy()` tears down at once (through the link, so the view is torn down around the
//   model); memory is freed later: a model of an application (linked to a scene-object view,
//   now or before its teardown) is kept alive by that application's `DeferredRelease` until
//   the end of the frame or until its last owner lets go, whichever is later, so a handler
//   that already started can still read `IsDestroyed()`. A model that never had an
//   application keeps its torn-down parts (components, link, permitter) until its last owner
//   lets it go, and is freed then.
// - After teardown every component operation is a refusal (none / false / nothing).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"
#include "framework/core/forwarding_components_holder.hpp"
#include "framework/core/interfaces.hpp"
#include "framework/core/model_components.hpp"
#include "framework/core/type.hpp"

namespace sumfire::engine {
class Application;
}

namespace sumfire {

class MethodPermitter;
class BaseModel;
class DeferredRelease;

namespace detail {
// Lets a model constructor see its own shared handle (see MakeModel): the BaseModel
// constructed inside the pending storage claims it.
void PushPendingModelSelf(std::weak_ptr<void> owner, const void* storage, std::size_t size);
void PopPendingModelSelf();
std::weak_ptr<void> ClaimPendingModelSelf(const void* self);
}  // namespace detail

class BaseModel : public Object,
                  public IModel,
                  public ForwardingComponentsHolder,
                  public IComponentsEnableModifier {
 public:
  ~BaseModel() override;
  BaseModel(const BaseModel&) = delete;
  BaseModel& operator=(const BaseModel&) = delete;

  // (model) when the model is torn down, before OnModelDestroy.
  engine::Event<BaseModel*>& DestroyEvent() { return _destroyEvent; }
  engine::Event<BaseModel*, BaseModelComponent*>& AddedComponentToModelEvent() {
    return _addedComponentToModelEvent;
  }
  engine::Event<BaseModel*, BaseModelComponent*>& RemovedComponentFromModelEvent() {
    return _removedComponentFromModelEvent;
  }
  engine::Event<BaseModel*, BaseModelComponent*, bool>&
  ChangedComponentEnabledStateFromModelEvent() {
    return _changedComponentEnabledStateFromModelEvent;
  }
  // (model) at the end of SetupModel.
  engine::Event<BaseModel*>& ModelReadyEvent() { return _modelReadyEvent; }

  bool IsDestroyed() const { return _isDestroyed; }
  // Whether SetupModel has run (the model is linked, or was until teardown).
  bool IsSetUp() const { return _isSetUp; }

  // IModel
  std::shared_ptr<IAbstractController> LinkingController() const override {
    return _linkingController;
  }
  std::shared_ptr<sumfire::MethodPermitter> GetMethodPermitter() const override {
    return _methodPermitter;
  }
  // Does nothing when already linked. Readies the components, runs OnModelReady, raises
  // ModelReadyEvent.
  void SetupModel(const std::shared_ptr<IAbstractController>& controller) override;
  // Two phases: the first call asks the link to destroy (a model without a link is only
  // marked); the call made from the link (or a second call) tears the model down. Safe to
  // call any number of times.
  void Destroy() override;
  std::weak_ptr<IModel> WeakModel() const override;
  std::string ToString() const override { return Object::ToString(); }

  // The application of the linked view (IView::ViewApplication: a scene-object view's);
  // none without a linked view or for a view that lives in none.
  engine::Application* App() const;

  std::weak_ptr<BaseModel> WeakSelf() const { return _weakSelf; }
  std::shared_ptr<BaseModel> SharedSelf() const { return _weakSelf.lock(); }
  template <typename T>
  std::shared_ptr<T> SharedSelfAs() const {
    return std::dynamic_pointer_cast<T>(SharedSelf());
  }

  // Component operations forward to the container (refusals after teardown).
  using ForwardingComponentsHolder::AddComponent;
  using ForwardingComponentsHolder::GetComponent;
  using ForwardingComponentsHolder::HasComponent;
  using ForwardingComponentsHolder::RemoveComponent;
  using ForwardingComponentsHolder::RequireComponent;
  using IComponentsEnableModifier::SetComponentEnabledState;
  using IComponentsEnableModifier::TryIsEnabledCheck;
  bool TryIsEnabledCheck(Type type, bool& isEnabled) override;
  void SetComponentEnabledState(Type type, bool enabledState) override;

  // How run-time descriptors create models: through MakeModel.
  template <typename T>
  static std::shared_ptr<T> CreateShared();

  // The container (none after teardown). For the framework and tools.
  std::shared_ptr<ModelComponents> Components() const { return _components; }

 protected:
  std::shared_ptr<ModelComponents> ForwardedComponents() const override { return _components; }
  // Creates the permitter and the container, and subscribes the three forwarders.
  BaseModel();

  virtual void OnModelReady() {}
  virtual void OnModelDestroy() {}
  // Gate of component actions; everything is allowed here.
  virtual bool ComponentActionValidation(ModelComponents::ModelComponentsAction action,
                                         Type componentType, BaseModelComponent* componentInstance);

 private:
  void OnAddedComponent(BaseModelComponent* component);
  void OnRemovedComponent(BaseModelComponent* component);
  void OnChangedComponentEnabledState(BaseModelComponent* component, bool enabledState);
  void Teardown();

  engine::EventSource<BaseModel*> _destroyEvent;
  engine::EventSource<BaseModel*, BaseModelComponent*> _addedComponentToModelEvent;
  engine::EventSource<BaseModel*, BaseModelComponent*> _removedComponentFromModelEvent;
  engine::EventSource<BaseModel*, BaseModelComponent*, bool>
      _changedComponentEnabledStateFromModelEvent;
  engine::EventSource<BaseModel*> _modelReadyEvent;

  bool _isDestroyed = false;
  bool _isSetUp = false;
  bool _internalDestroyCalled = false;
  std::shared_ptr<IAbstractController> _linkingController;
  std::shared_ptr<sumfire::MethodPermitter> _methodPermitter;
  std::shared_ptr<ModelComponents> _components;
  // Added, removed, enabled state changed: the container's events relayed by this model.
  engine::Subscription _componentSubscriptions[3];
  std::weak_ptr<BaseModel> _weakSelf;
  // The release queue of the application the model was linked in (held weakly: the
  // application may end first), and what a teardown without one keeps until the model goes.
  std::weak_ptr<DeferredRelease> _releaseQueue;
  std::vector<std::shared_ptr<void>> _tornDownParts;
};

// Creates a model of class T in shared ownership. The model's constructor can already use
// WeakSelf() / SharedSelf() (for example to register itself somewhere).
template <typename T, typename... Args>
std::shared_ptr<T> MakeModel(Args&&... args) {
  static_assert(std::is_base_of_v<BaseModel, T>, "MakeModel creates models");
  (void)Type::Of<T>();
  struct Storage {
    alignas(T) unsigned char bytes[sizeof(T)];
    bool constructed = false;
    Storage() = default;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
    ~Storage() {
      if (constructed) std::launder(reinterpret_cast<T*>(bytes))->~T();
    }
  };
  auto storage = std::make_shared<Storage>();
  detail::PushPendingModelSelf(std::weak_ptr<void>(storage), storage->bytes, sizeof(T));
  struct PopGuard {
    ~PopGuard() { detail::PopPendingModelSelf(); }
  } popGuard;
  T* model = new (storage->bytes) T(std::forward<Args>(args)...);
  storage->constructed = true;
  return std::shared_ptr<T>(storage, model);
}

template <typename T>
std::shared_ptr<T> BaseModel::CreateShared() {
  return MakeModel<T>();
}

// An application's queue of torn-down objects, kept alive until the end of the frame so that
// nothing still on the call stack is freed under it: flushed in the application's
// deferred-destroy step every frame, and what is left goes with the application.
class DeferredRelease {
 public:
  // The application's queue (made on first use; every scene-object view makes it).
  static DeferredRelease& Of(engine::Application& app) { return *Shared(app); }
  static std::shared_ptr<DeferredRelease> Shared(engine::Application& app);

  void Hold(std::shared_ptr<void> object);
  // Lets go of everything held so far (objects held while flushing wait for the next flush).
  void Flush();
  std::size_t Pending() const { return _held.size(); }

 private:
  std::vector<std::shared_ptr<void>> _held;
  engine::Subscription _flush;
};

}  // namespace sumfire
