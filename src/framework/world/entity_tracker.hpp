#pragma once
// The one tracker of every entity of the application. It relays every tag and component
// change of every tracked entity; entity filters are built on it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/event.hpp"
#include "framework/core/model_holder.hpp"
#include "framework/world/entity_model.hpp"

namespace sumfire {

class EntityTracker : public ModelHolder<EntityModel> {
 public:
  using EntityTagHandler = std::function<void(EntityModel*, const std::string&)>;
  using EntityComponentHandler = std::function<void(EntityModel*, BaseModelComponent*)>;
  using EntityComponentEnabledStateHandler =
      std::function<void(EntityModel*, BaseModelComponent*, bool)>;

  // Created on first use; lives for the whole run.
  static EntityTracker& Instance();

  engine::Event<EntityModel*, const std::string&>& EntityAddedTagEvent() {
    return _entityAddedTagEvent;
  }
  engine::Event<EntityModel*, const std::string&>& EntityRemovedTagEvent() {
    return _entityRemovedTagEvent;
  }
  engine::Event<EntityModel*, BaseModelComponent*>& EntityAddedComponentEvent() {
    return _entityAddedComponentEvent;
  }
  engine::Event<EntityModel*, BaseModelComponent*>& EntityRemovedComponentEvent() {
    return _entityRemovedComponentEvent;
  }
  engine::Event<EntityModel*, BaseModelComponent*, bool>&
  EntityChangedEnabledStateOfComponentEvent() {
    return _entityChangedEnabledStateOfComponentEvent;
  }

  // Tracks the entity (nothing when already tracked). The tracker follows its destruction, tags
  // and components from before TrackedEvent is raised, so changes made by its handlers are
  // relayed; a refused entity is not followed. A destroyed entity is unregistered again at once.
  void Register(EntityModel* entity);
  // Untracks the entity (nothing when not tracked) and stops following it.
  void Unregister(EntityModel* entity);

  // Destroys every tracked entity (a snapshot, in tracking order). The tracker stays usable.
  void Clean() override;
  // Clean, then forgets anything left over; for tests and scene teardown.
  void Reset();

 private:
  EntityTracker() = default;
  void Follow(EntityModel* entity);

  struct Following {
    std::weak_ptr<BaseModel> entity;
    engine::Subscription destroy, tagAdded, tagRemoved, componentAdded, componentRemoved,
        componentEnabledState;
  };

  engine::EventSource<EntityModel*, const std::string&> _entityAddedTagEvent;
  engine::EventSource<EntityModel*, const std::string&> _entityRemovedTagEvent;
  engine::EventSource<EntityModel*, BaseModelComponent*> _entityAddedComponentEvent;
  engine::EventSource<EntityModel*, BaseModelComponent*> _entityRemovedComponentEvent;
  engine::EventSource<EntityModel*, BaseModelComponent*, bool>
      _entityChangedEnabledStateOfComponentEvent;
  std::unordered_map<const EntityModel*, Following> _following;
};

}  // namespace sumfire
