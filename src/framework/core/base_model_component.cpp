/*
 * Moves a component through its states and turns the container's enabled-state events into calls
 * of the Enabled and Disabled hooks. Each new state is stored before its hooks run, so hooks and
 * state listeners already see it. The enabled flag is cached: IsEnabled fills it on demand and the
 * event handler keeps it current.
 */
#include "framework/core/base_model_component.hpp"

#include "framework/core/base_model.hpp"
#include "framework/core/model_components.hpp"

namespace sumfire {

BaseModel* BaseModelComponent::Parent() const {
  ModelComponents* components = Components();
  return components ? components->Model() : nullptr;
}

bool BaseModelComponent::IsEnabled() {
  auto components = _components.lock();
  if (!components) return false;
  if (!_isEnabled.has_value()) {
    // Starts as false because the result of the check is ignored: whatever the variable holds
    // afterwards is cached.
    bool enabled = false;
    components->TryIsEnabledCheck(this, enabled);
    _isEnabled = enabled;
  }
  return *_isEnabled;
}

void BaseModelComponent::SetEnabledState(bool enabledState) {
  if (auto components = _components.lock())
    components->SetComponentEnabledState(this, enabledState);
}

void BaseModelComponent::Initialize(ModelComponents* parent) {
  if (_componentState != ModelComponentState::None || parent == nullptr) return;
  _components = parent->weak_from_this();
  // Guarded by the weak handle: a component freed while a raise is running is skipped.
  auto onChanged = [this](BaseModelComponent* component, bool enabledState) {
    OnChangedComponentEnabledStateEvent(component, enabledState);
  };
  _enabledStateSubscription =
      _weakSelf.expired()
          ? parent->ChangedComponentEnabledStateEvent().Subscribe(std::move(onChanged))
          : parent->ChangedComponentEnabledStateEvent().Subscribe(engine::Lifetime::Of(_weakSelf),
                                                                  std::move(onChanged));
  SetComponentState(ModelComponentState::Initialized);
  Added();
}

void BaseModelComponent::SignalReady() {
  if (_componentState != ModelComponentState::Initialized) return;
  SetComponentState(ModelComponentState::Active);
  Ready();
  if (IsEnabled()) {
    Enabled();
  } else {
    Disabled();
  }
}

void BaseModelComponent::Deinitialize() {
  if (_componentState == ModelComponentState::Removed) return;
  const ModelComponentState previous = _componentState;
  // Set before any hook runs, so a nested Deinitialize returns at once. The subscription and the
  // container handle go last, which lets Disabled and Removed still reach the container.
  SetComponentState(ModelComponentState::Removed);
  if (previous == ModelComponentState::Active && IsEnabled()) Disabled();
  Removed();
  _enabledStateSubscription.Reset();
  _components.reset();
}

void BaseModelComponent::SetComponentState(ModelComponentState state) {
  _componentState = state;
  _componentStateChangedEvent.Raise(this, state);
}

void BaseModelComponent::OnChangedComponentEnabledStateEvent(BaseModelComponent* component,
                                                             bool enabledState) {
  if (component != this) return;
  // With true cached, an event carrying true stops here, while false is stored and runs Disabled.
  // An empty cache lets either value through.
  if (_isEnabled.has_value() && *_isEnabled == enabledState) return;
  _isEnabled = enabledState;
  if (enabledState) {
    Enabled();
  } else {
    Disabled();
  }
}

}  // namespace sumfire
