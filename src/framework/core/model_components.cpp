/*
 * Keeps a model's components in adding order and asks an optional checker before it adds, removes,
 * enables or disables one. Removal has two stages: the component is marked as removing, announced
 * and deinitialized while lookups can still find it, and a purge then takes it out of the held
 * list. Handlers and components can call back into the container at these points, so the methods
 * hold shared references and walk copies of the list.
 */
#include "framework/core/model_components.hpp"

#include <algorithm>

#include "framework/core/base_model.hpp"

namespace sumfire {

ModelComponents::ModelComponents(BaseModel* model, ComponentActionHandler canPerformActionChecker)
    : _model(model), _canPerformActionChecker(std::move(canPerformActionChecker)) {}

ModelComponents::~ModelComponents() = default;

bool ModelComponents::IsHeld(const BaseModelComponent* component) const {
  return component != nullptr &&
         std::any_of(_components.begin(), _components.end(),
                     [component](const auto& held) { return held.get() == component; });
}

bool ModelComponents::IsRemoving(const BaseModelComponent* component) const {
  return std::any_of(_removingComponents.begin(), _removingComponents.end(),
                     [component](const auto& held) { return held.get() == component; });
}

bool ModelComponents::IsDisabled(const BaseModelComponent* component) const {
  return std::find(_disabledComponents.begin(), _disabledComponents.end(), component) !=
         _disabledComponents.end();
}

// Without a checker everything is permitted, which is also the case after DetachFromModel.
bool ModelComponents::CanPerform(ModelComponentsAction action, Type type,
                                 BaseModelComponent* instance) const {
  if (!_canPerformActionChecker) return true;
  return _canPerformActionChecker(action, type, instance);
}

std::shared_ptr<BaseModelComponent> ModelComponents::AddComponent(Type type) {
  if (_isCleaning || _isCleaned || type.IsNone()) return nullptr;
  // The checker, Initialize or an event handler may drop the last outside reference to the
  // container; this one keeps it valid until the method returns.
  auto keepAlive = weak_from_this().lock();
  if (!CanPerform(ModelComponentsAction::AddComponent, type, nullptr)) return nullptr;
  std::shared_ptr<BaseModelComponent> component = type.CreateAs<BaseModelComponent>();
  if (!component) return nullptr;
  component->_weakSelf = component;
  // Held before Initialize runs, so lookups made from there already find the new component.
  _components.push_back(component);
  component->Initialize(this);
  _addedComponentEvent.Raise(component.get());
  // A component added before the container is ready gets this signal from the container's
  // SignalReady instead.
  if (_isReady) component->SignalReady();
  return component;
}

std::shared_ptr<BaseModelComponent> ModelComponents::GetComponent(Type type) {
  return InternalGetComponent(type, true, true);
}

// A disabled component, or one still being removed, counts as found, so no second one is added in
// its place.
bool ModelComponents::RequireComponent(Type type, std::shared_ptr<BaseModelComponent>& component) {
  component = GetComponent(type);
  if (component) return false;
  component = AddComponent(type);
  return true;
}

void ModelComponents::RemoveComponent(Type type) {
  std::shared_ptr<BaseModelComponent> component = GetComponent(type);
  InternalRemoveComponent(component.get(), false);
}

void ModelComponents::RemoveComponent(BaseModelComponent* component) {
  InternalRemoveComponent(component, false);
}

// While a component's removal is being announced this gives false for it, though GetComponent
// still returns it.
bool ModelComponents::HasComponent(Type type, bool incDisabledComponents) {
  return InternalGetComponent(type, incDisabledComponents, false) != nullptr;
}

bool ModelComponents::HasComponent(Type type) {
  return InternalGetComponent(type, true, true) != nullptr;
}

bool ModelComponents::TryIsEnabledCheck(Type type, bool& isEnabled) {
  std::shared_ptr<BaseModelComponent> component = GetComponent(type);
  return TryIsEnabledCheck(component.get(), isEnabled);
}

void ModelComponents::SetComponentEnabledState(Type type, bool enabledState) {
  std::shared_ptr<BaseModelComponent> component = GetComponent(type);
  SetComponentEnabledState(component.get(), enabledState);
}

bool ModelComponents::TryIsEnabledCheck(const BaseModelComponent* component,
                                        bool& isEnabled) const {
  if (!IsHeld(component)) {
    isEnabled = false;
    return false;
  }
  isEnabled = !IsDisabled(component);
  return true;
}

void ModelComponents::SetComponentEnabledState(BaseModelComponent* component, bool enabledState) {
  // A component whose removal has begun takes no more state changes.
  if (!IsHeld(component) || IsRemoving(component)) return;
  auto keepAlive = weak_from_this().lock();
  std::shared_ptr<BaseModelComponent> keepComponent = component->WeakSelf().lock();
  const ModelComponentsAction action = enabledState ? ModelComponentsAction::EnableComponent
                                                    : ModelComponentsAction::DisableComponent;
  if (!CanPerform(action, component->GetType(), component)) return;
  // A second entry in the disabled list is avoided here, and a request that changes nothing raises
  // no event.
  if (!enabledState && IsDisabled(component)) return;
  if (enabledState == component->IsEnabled()) return;
  if (enabledState) {
    std::erase(_disabledComponents, component);
  } else {
    _disabledComponents.push_back(component);
  }
  _changedComponentEnabledStateEvent.Raise(component, enabledState);
}

void ModelComponents::SignalReady() {
  if (_isReady || _isCleaned) return;
  // Set before the loop: a component added by one of these calls is not in the snapshot and is
  // signalled by AddComponent instead.
  _isReady = true;
  auto keepAlive = weak_from_this().lock();
  const auto snapshot = _components;
  for (const auto& component : snapshot) component->SignalReady();
}

// With selfClean the component stays in the held list after its removal, and the caller has to
// purge.
void ModelComponents::InternalRemoveComponent(BaseModelComponent* component, bool selfClean) {
  if (component == nullptr || !IsHeld(component)) return;
  auto keepAlive = weak_from_this().lock();
  std::shared_ptr<BaseModelComponent> keepComponent;
  for (const auto& held : _components)
    if (held.get() == component) keepComponent = held;
  if (!CanPerform(ModelComponentsAction::RemoveComponent, component->GetType(), component)) return;
  // A repeated removal from inside the event or Deinitialize finds the component marked already,
  // so neither runs twice.
  if (!IsRemoving(component)) {
    _removingComponents.push_back(keepComponent);
    _removedComponentEvent.Raise(component);
    component->Deinitialize();
  }
  if (!selfClean && !_isCleaning) PurgeRemoving();
}

// Takes marked components out of the held and disabled lists. Their entries in the removing list
// stay until Clean, so a removed component remains allocated and no raw pointer to it is left
// among the disabled ones.
void ModelComponents::PurgeRemoving() {
  for (auto it = _removingComponents.rbegin(); it != _removingComponents.rend(); ++it) {
    BaseModelComponent* removing = it->get();
    std::erase_if(_components, [removing](const auto& held) { return held.get() == removing; });
    std::erase(_disabledComponents, removing);
  }
}

void ModelComponents::Clean() {
  if (_isCleaning || _isCleaned) return;
  auto keepAlive = weak_from_this().lock();
  // From here on additions are refused, a nested Clean returns at once and nested removals leave
  // the purge to this call.
  _isCleaning = true;
  const auto snapshot = _components;
  for (const auto& component : snapshot) InternalRemoveComponent(component.get(), true);
  PurgeRemoving();
  // Removed components may still be on the call stack (a component destroying its own
  // model): they are freed with the container, which its model's teardown keeps until the end
  // of the frame.
  for (auto& component : _removingComponents) _released.push_back(component);
  // A component whose removal the checker refused is still held at this point and is released
  // along with the others.
  for (auto& component : _components) _released.push_back(component);
  _components.clear();
  _removingComponents.clear();
  _disabledComponents.clear();
  _addedComponentEvent.Clear();
  _removedComponentEvent.Clear();
  _model = nullptr;
  _canPerformActionChecker = nullptr;
  _isCleaned = true;
}

void ModelComponents::DetachFromModel() {
  _model = nullptr;
  _canPerformActionChecker = nullptr;
}

// Returns the first match in adding order. With a disabled component followed by an enabled one of
// the same class, leaving out disabled ones gives the second, while GetComponent gives the first.
std::shared_ptr<BaseModelComponent> ModelComponents::InternalGetComponent(
    Type type, bool incDisabledComponents, bool incRemovingComponents) const {
  for (const auto& component : _components) {
    if (!type.IsInstance(component.get())) continue;
    if (!incRemovingComponents && IsRemoving(component.get())) continue;
    if (!incDisabledComponents && IsDisabled(component.get())) continue;
    return component;
  }
  return nullptr;
}

}  // namespace sumfire
