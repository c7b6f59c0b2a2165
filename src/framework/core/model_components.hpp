#pragma once
// The container of a model's components. Owned by its model (std::shared_ptr); owns its
// components (std::shared_ptr). Created by the model's constructor; `Clean()` (run by the
// model's teardown) removes every component and leaves the container refusing everything.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.hpp"
#include "framework/core/base_model_component.hpp"
#include "framework/core/interfaces.hpp"
#include "framework/core/type.hpp"

namespace sumfire {

class BaseModel;

class ModelComponents : public IComponentsHolder,
                        public IComponentsEnableModifier,
                        public std::enable_shared_from_this<ModelComponents> {
 public:
  enum class ModelComponentsAction : std::int32_t {
    AddComponent = 0,
    RemoveComponent = 1,
    EnableComponent = 2,
    DisableComponent = 3,
  };
  // (action, class, instance) -> true permits the action. For AddComponent the class is the
  // requested one and the instance none; otherwise the component's own class and itself.
  using ComponentActionHandler =
      std::function<bool(ModelComponentsAction, Type, BaseModelComponent*)>;

  // Create with std::make_shared. `model` may be none for a free-standing container.
  ModelComponents(BaseModel* model, ComponentActionHandler canPerformActionChecker);
  ~ModelComponents() override;
  ModelComponents(const ModelComponents&) = delete;
  ModelComponents& operator=(const ModelComponents&) = delete;

  engine::Event<BaseModelComponent*>& AddedComponentEvent() { return _addedComponentEvent; }
  engine::Event<BaseModelComponent*>& RemovedComponentEvent() { return _removedComponentEvent; }
  engine::Event<BaseModelComponent*, bool>& ChangedComponentEnabledStateEvent() {
    return _changedComponentEnabledStateEvent;
  }

  // The owner; none after Clean.
  BaseModel* Model() const { return _model; }
  bool IsReady() const { return _isReady; }
  bool IsCleaned() const { return _isCleaned; }
  // Held components in adding order (a copy).
  std::vector<std::shared_ptr<BaseModelComponent>> All() const { return _components; }

  using IComponentsEnableModifier::SetComponentEnabledState;
  using IComponentsEnableModifier::TryIsEnabledCheck;
  using IComponentsHolder::AddComponent;
  using IComponentsHolder::GetComponent;
  using IComponentsHolder::HasComponent;
  using IComponentsHolder::RemoveComponent;
  using IComponentsHolder::RequireComponent;

  std::shared_ptr<BaseModelComponent> AddComponent(Type type) override;
  std::shared_ptr<BaseModelComponent> GetComponent(Type type) override;
  bool RequireComponent(Type type, std::shared_ptr<BaseModelComponent>& component) override;
  void RemoveComponent(Type type) override;
  void RemoveComponent(BaseModelComponent* component) override;
  bool HasComponent(Type type, bool incDisabledComponents) override;
  // Without the flag: counts everything, like GetComponent.
  bool HasComponent(Type type);
  template <typename T>
  bool HasComponent() {
    return HasComponent(Type::Of<T>());
  }

  bool TryIsEnabledCheck(Type type, bool& isEnabled) override;
  void SetComponentEnabledState(Type type, bool enabledState) override;
  // Gives whether the held component is enabled and returns true; false when not held.
  bool TryIsEnabledCheck(const BaseModelComponent* component, bool& isEnabled) const;
  void SetComponentEnabledState(BaseModelComponent* component, bool enabledState);

  // Once only: marks the container ready and readies every held component in adding order.
  void SignalReady();
  // Once only: removes every component (no further removal events are raised by the
  // model, which unsubscribes first) and drops handlers and references.
  void Clean();

  void InternalRemoveComponent(BaseModelComponent* component, bool selfClean);
  std::shared_ptr<BaseModelComponent> InternalGetComponent(Type type, bool incDisabledComponents,
                                                           bool incRemovingComponents) const;

 private:
  friend class BaseModel;
  bool IsHeld(const BaseModelComponent* component) const;
  bool IsRemoving(const BaseModelComponent* component) const;
  bool IsDisabled(const BaseModelComponent* component) const;
  bool CanPerform(ModelComponentsAction action, Type type, BaseModelComponent* instance) const;
  void PurgeRemoving();
  // The model is being freed without a teardown: forget it and its checker.
  void DetachFromModel();

  engine::EventSource<BaseModelComponent*> _addedComponentEvent;
  engine::EventSource<BaseModelComponent*> _removedComponentEvent;
  engine::EventSource<BaseModelComponent*, bool> _changedComponentEnabledStateEvent;

  BaseModel* _model = nullptr;
  std::vector<std::shared_ptr<BaseModelComponent>> _components;
  std::vector<std::shared_ptr<BaseModelComponent>> _removingComponents;
  // The components Clean removed, freed with the container.
  std::vector<std::shared_ptr<BaseModelComponent>> _released;
  std::vector<BaseModelComponent*> _disabledComponents;
  bool _isReady = false;
  bool _isCleaning = false;
  bool _isCleaned = false;
  ComponentActionHandler _canPerformActionChecker;
};

}  // namespace sumfire
