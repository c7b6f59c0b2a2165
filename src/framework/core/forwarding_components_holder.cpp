/*
 * Passes each component operation to the container that ForwardedComponents gives at that moment.
 * The container is asked for on every call and not remembered here, so a holder that has lost it
 * refuses from then on.
 */
#include "framework/core/forwarding_components_holder.hpp"

#include "framework/core/model_components.hpp"

namespace sumfire {

// Each operation holds the container for its whole length: a handler it triggers may tear the
// holder down.
std::shared_ptr<BaseModelComponent> ForwardingComponentsHolder::AddComponent(Type type) {
  auto components = ForwardedComponents();
  return components ? components->AddComponent(type) : nullptr;
}

std::shared_ptr<BaseModelComponent> ForwardingComponentsHolder::GetComponent(Type type) {
  auto components = ForwardedComponents();
  return components ? components->GetComponent(type) : nullptr;
}

bool ForwardingComponentsHolder::RequireComponent(Type type,
                                                  std::shared_ptr<BaseModelComponent>& component) {
  auto components = ForwardedComponents();
  if (!components) {
    // Clears the caller's handle, so a component left from an earlier call is not taken for a
    // result.
    component = nullptr;
    return false;
  }
  return components->RequireComponent(type, component);
}

void ForwardingComponentsHolder::RemoveComponent(Type type) {
  if (auto components = ForwardedComponents()) components->RemoveComponent(type);
}

void ForwardingComponentsHolder::RemoveComponent(BaseModelComponent* component) {
  if (auto components = ForwardedComponents()) components->RemoveComponent(component);
}

bool ForwardingComponentsHolder::HasComponent(Type type, bool incDisabledComponents) {
  auto components = ForwardedComponents();
  // False can therefore mean that there is no container, not only that the component was not
  // found.
  return components ? components->HasComponent(type, incDisabledComponents) : false;
}

}  // namespace sumfire
