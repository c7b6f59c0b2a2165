#pragma once
// The component operations of something that holds a component container without being one
// (a model, a component): each operation goes to the container, or is refused (none, false,
// nothing) once there is no container.

#include <memory>

#include "framework/core/interfaces.hpp"

namespace sumfire {

class ModelComponents;

class ForwardingComponentsHolder : public IComponentsHolder {
 public:
  using IComponentsHolder::AddComponent;
  using IComponentsHolder::GetComponent;
  using IComponentsHolder::HasComponent;
  using IComponentsHolder::RemoveComponent;
  using IComponentsHolder::RequireComponent;
  std::shared_ptr<BaseModelComponent> AddComponent(Type type) final;
  std::shared_ptr<BaseModelComponent> GetComponent(Type type) final;
  bool RequireComponent(Type type, std::shared_ptr<BaseModelComponent>& component) final;
  void RemoveComponent(Type type) final;
  void RemoveComponent(BaseModelComponent* component) final;
  bool HasComponent(Type type, bool incDisabledComponents) final;

 protected:
  // The container the operations go to; none refuses them.
  virtual std::shared_ptr<ModelComponents> ForwardedComponents() const = 0;
};

}  // namespace sumfire
