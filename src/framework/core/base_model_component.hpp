#pragma once
// Root of model components: behaviour added to a model at run time.
//
// Lifecycle: None (created) -> Initialized (`Added`) -> Active (`Ready`, then exactly one of
// `Enabled` / `Disabled`) -> Removed (`Disabled` if it was active and enabled, then
// `Removed`). A component is never re-added. Components are created by their container
// through the default constructor (so every component class has one) and are owned by it
// through std::shared_ptr; a removed component stays valid memory for as long as anyone
// holds it, but is no longer held (`Components()` is none).

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/event.hpp"
#include "framework/core/forwarding_components_holder.hpp"
#include "framework/core/interfaces.hpp"
#include "framework/core/type.hpp"

namespace sumfire {

class BaseModel;
class ModelComponents;

enum class ModelComponentState : std::int32_t {
  None = 0,
  Initialized = 1,
  Active = 2,
  Removed = 3
};

class BaseModelComponent : public Object, public ForwardingComponentsHolder {
 public:
  ~BaseModelComponent() override = default;
  BaseModelComponent(const BaseModelComponent&) = delete;
  BaseModelComponent& operator=(const BaseModelComponent&) = delete;

  // Raised with (component, new state) on every state change.
  engine::Event<BaseModelComponent*, ModelComponentState>& ComponentStateChangedEvent() {
    return _componentStateChangedEvent;
  }

  // The container that holds it; none before Initialize and after Deinitialize.
  ModelComponents* Components() const { return _components.lock().get(); }
  // The model of the container, or none when not held.
  BaseModel* Parent() const;
  ModelComponentState ComponentState() const { return _componentState; }
  // A handle to this component (empty when it was not created by a container).
  std::weak_ptr<BaseModelComponent> WeakSelf() const { return _weakSelf; }

  // Holder operations forward to the container; when not held they do nothing and give
  // none / false.
  using ForwardingComponentsHolder::AddComponent;
  using ForwardingComponentsHolder::GetComponent;
  using ForwardingComponentsHolder::HasComponent;
  using ForwardingComponentsHolder::RemoveComponent;
  using ForwardingComponentsHolder::RequireComponent;

  // False when not held; otherwise the cached state, filled from the container when empty.
  virtual bool IsEnabled();
  // Asks the container to enable or disable this component; nothing when not held.
  virtual void SetEnabledState(bool enabledState);

  // Called by the container. Initialize only acts in state None, SignalReady only in
  // Initialized, Deinitialize in every state but Removed.
  void Initialize(ModelComponents* parent);
  void SignalReady();
  void Deinitialize();

 protected:
  std::shared_ptr<ModelComponents> ForwardedComponents() const override {
    return _components.lock();
  }
  BaseModelComponent() = default;

  // Empty hooks for derived components.
  virtual void Added() {}
  virtual void Ready() {}
  virtual void Removed() {}
  virtual void Enabled() {}
  virtual void Disabled() {}

  void SetComponentState(ModelComponentState state);
  // Subscribed to the container's ChangedComponentEnabledStateEvent while held.
  void OnChangedComponentEnabledStateEvent(BaseModelComponent* component, bool enabledState);

 private:
  friend class ModelComponents;

  engine::EventSource<BaseModelComponent*, ModelComponentState> _componentStateChangedEvent;
  std::weak_ptr<ModelComponents> _components;
  ModelComponentState _componentState = ModelComponentState::None;
  std::optional<bool> _isEnabled;
  std::weak_ptr<BaseModelComponent> _weakSelf;
  engine::Subscription _enabledStateSubscription;
};

}  // namespace sumfire
