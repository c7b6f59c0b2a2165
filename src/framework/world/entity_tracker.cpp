#include "framework/world/entity_tracker.hpp"

#include "engine/core/log.hpp"

namespace sumfire {

EntityTracker& EntityTracker::Instance() {
  static EntityTracker instance;
  return instance;
}

void EntityTracker::Register(EntityModel* entity) {
  if (entity == nullptr) return;
  if (Has(entity)) return;
  // Follow first, then announce: a change made inside the tracked raise (a view factory linking
  // a model that adds a tag or component when ready) must reach the filters made earlier.
  Follow(entity);
  if (!Track(entity)) {
    _following.erase(entity);
    if (!entity->SharedSelf()) {
      engine::Log::Warning(entity->ToString() +
                           " cannot be tracked: entities are created in shared ownership "
                           "(MakeModel / MakeEntity)");
    }
    return;
  }
  if (entity->IsDestroyed()) Unregister(entity);
}

void EntityTracker::Follow(EntityModel* entity) {
  Following& following = _following[entity];
  following = Following{};
  following.entity = entity->WeakSelf();
  // Relays check the entity's handle: one freed during a raise is not reported.
  const std::weak_ptr<BaseModel> weak = following.entity;
  following.destroy = entity->DestroyEvent().Subscribe([this, entity, weak](BaseModel*) {
    if (!weak.expired()) Unregister(entity);
  });
  if (const std::shared_ptr<ModelTags>& tags = entity->GetModelTags()) {
    following.tagAdded =
        tags->TagAddedEvent().Subscribe([this, entity, weak](BaseModel*, const std::string& tag) {
          if (!weak.expired()) _entityAddedTagEvent.Raise(entity, tag);
        });
    following.tagRemoved =
        tags->TagRemovedEvent().Subscribe([this, entity, weak](BaseModel*, const std::string& tag) {
          if (!weak.expired()) _entityRemovedTagEvent.Raise(entity, tag);
        });
  }
  following.componentAdded = entity->AddedComponentToModelEvent().Subscribe(
      [this, entity, weak](BaseModel*, BaseModelComponent* component) {
        if (!weak.expired()) _entityAddedComponentEvent.Raise(entity, component);
      });
  following.componentRemoved = entity->RemovedComponentFromModelEvent().Subscribe(
      [this, entity, weak](BaseModel*, BaseModelComponent* component) {
        if (!weak.expired()) _entityRemovedComponentEvent.Raise(entity, component);
      });
  following.componentEnabledState = entity->ChangedComponentEnabledStateFromModelEvent().Subscribe(
      [this, entity, weak](BaseModel*, BaseModelComponent* component, bool enabledState) {
        if (!weak.expired())
          _entityChangedEnabledStateOfComponentEvent.Raise(entity, component, enabledState);
      });
}

void EntityTracker::Unregister(EntityModel* entity) {
  if (entity == nullptr) return;
  Untrack(entity);
  _following.erase(entity);
}

void EntityTracker::Clean() {
  for (const std::shared_ptr<EntityModel>& entity : GetAll()) {
    entity->Destroy();
    // An entity without a link is only marked by its first Destroy; the second tears it down.
    if (!entity->IsDestroyed()) entity->Destroy();
    if (Has(entity.get())) Unregister(entity.get());
  }
}

void EntityTracker::Reset() {
  Clean();
  for (const std::shared_ptr<EntityModel>& entity : GetAll()) Unregister(entity.get());
  _following.clear();
}

}  // namespace sumfire
