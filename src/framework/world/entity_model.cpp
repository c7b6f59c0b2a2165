/*
 * Builds entities and decides when each one reaches the tracker: at once, when a callable runs, or
 * when the surrounding creation scope finishes. The constructors funnel into Initialize, which
 * adds the components, opens registration and then hands the entity to an unclaimed scope or
 * registers it directly. Open scopes form a per-thread stack, and _canRegister lets registration
 * through once.
 */
#include "framework/world/entity_model.hpp"

#include "engine/core/log.hpp"
#include "framework/world/entity_tracker.hpp"

namespace sumfire {
namespace detail {
namespace {
thread_local EntityCreationScope* g_topScope = nullptr;
}  // namespace

EntityCreationScope::EntityCreationScope() : _previous(g_topScope) {
  g_topScope = this;
}

EntityCreationScope::~EntityCreationScope() {
  // Finish has normally popped the scope already. This covers a constructor that throws before
  // Finish, which would leave g_topScope pointing at a dead stack object.
  if (g_topScope == this) g_topScope = _previous;
}

void EntityCreationScope::Finish() {
  if (_finished) return;
  _finished = true;
  if (g_topScope == this) g_topScope = _previous;
  if (!_claimed) return;
  // The handle is empty when the claiming entity deferred its registration, so nothing is
  // registered here for it.
  if (std::shared_ptr<BaseModel> model = _entity.lock()) {
    if (auto* entity = dynamic_cast<EntityModel*>(model.get())) entity->RegisterSelfAsEntity();
  }
}

// Looks at the innermost scope only. Once the entity under construction has claimed it, a second
// entity built in the same constructor gets null and, with a plain constructor, registers at once.
EntityCreationScope* EntityCreationScope::Unclaimed() {
  return (g_topScope != nullptr && !g_topScope->_claimed) ? g_topScope : nullptr;
}

}  // namespace detail

using engine::Vector3;

EntityModel::EntityModel() {
  Initialize({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true);
}

EntityModel::EntityModel(Vector3 position) {
  Initialize(position, {0, 0, 0}, {1, 1, 1}, true);
}

EntityModel::EntityModel(Vector3 position, Vector3 rotation) {
  Initialize(position, rotation, {1, 1, 1}, true);
}

EntityModel::EntityModel(Vector3 position, Vector3 rotation, Vector3 scale) {
  Initialize(position, rotation, scale, true);
}

EntityModel::EntityModel(RegisterCaller& finishSetupCaller) {
  Initialize({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false);
  finishSetupCaller = MakeRegisterCaller();
}

EntityModel::EntityModel(Vector3 position, RegisterCaller& registerAsEntityCaller) {
  Initialize(position, {0, 0, 0}, {1, 1, 1}, false);
  registerAsEntityCaller = MakeRegisterCaller();
}

EntityModel::EntityModel(Vector3 position, Vector3 rotation,
                         RegisterCaller& registerAsEntityCaller) {
  Initialize(position, rotation, {1, 1, 1}, false);
  registerAsEntityCaller = MakeRegisterCaller();
}

EntityModel::EntityModel(Vector3 position, Vector3 rotation, Vector3 scale,
                         RegisterCaller& registerAsEntityCaller) {
  Initialize(position, rotation, scale, false);
  registerAsEntityCaller = MakeRegisterCaller();
}

EntityModel::EntityModel(DeferRegistration, Vector3 position, Vector3 rotation, Vector3 scale) {
  Initialize(position, rotation, scale, false);
}

void EntityModel::Initialize(Vector3 position, Vector3 rotation, Vector3 scale, bool registerNow) {
  _modelTransform = AddComponent<ModelTransform>();
  _modelTags = AddComponent<ModelTags>();
  if (_modelTransform) {
    _modelTransform->SetPos(position);
    _modelTransform->SetRot(rotation);
    _modelTransform->SetScale(scale);
  }
  _canRegister = true;
  // Inside MakeEntity the registration waits until the whole object is built.
  if (detail::EntityCreationScope* scope = detail::EntityCreationScope::Unclaimed()) {
    // A deferring entity claims too, with an empty handle; otherwise the next entity built inside
    // its constructor would take the scope meant for it.
    scope->Claim(registerNow ? WeakSelf() : std::weak_ptr<BaseModel>());
    return;
  }
  if (registerNow) RegisterSelfAsEntity();
}

void EntityModel::RegisterSelfAsEntity() {
  if (!_canRegister) return;
  // Cleared before the call, so a handler that calls back while the tracker announces the entity
  // cannot register it again.
  _canRegister = false;
  EntityTracker::Instance().Register(this);
}

EntityModel::RegisterCaller EntityModel::MakeRegisterCaller() {
  // Held weakly, so a stored callable neither keeps the entity alive nor touches it once freed.
  std::weak_ptr<BaseModel> weak = WeakSelf();
  if (weak.expired()) {
    engine::Log::Warning(ToString() +
                         " was not created in shared ownership (MakeModel / MakeEntity) and can "
                         "never be registered as an entity");
  }
  return [weak] {
    if (std::shared_ptr<BaseModel> self = weak.lock())
      static_cast<EntityModel&>(*self).RegisterSelfAsEntity();
  };
}

bool EntityModel::ComponentActionValidation(ModelComponents::ModelComponentsAction action,
                                            Type componentType,
                                            BaseModelComponent* componentInstance) {
  using Action = ModelComponents::ModelComponentsAction;
  if (componentType == Type::Of<ModelTransform>()) {
    // The add in Initialize passes because the field is still null; a second one is refused.
    if (action == Action::AddComponent) return _modelTransform == nullptr;
    if (action == Action::RemoveComponent) return IsDestroyed();
  }
  // Compared by instance, so only the entity's own tags component is protected.
  if (componentType == Type::Of<ModelTags>() && action == Action::RemoveComponent &&
      componentInstance != nullptr && componentInstance == _modelTags.get()) {
    return IsDestroyed();
  }
  return true;
}

void EntityModel::OnModelDestroy() {
  _modelTransform.reset();
  _modelTags.reset();
}

}  // namespace sumfire
