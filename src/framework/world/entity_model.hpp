#pragma once
// An entity: a model with a place in the world (ModelTransform) and string tags (ModelTags),
// known to the one EntityTracker.
//
// Registration. The plain constructors register the entity with the tracker at once. C++
// builds an object from the base class outwards, so while the EntityModel constructor runs a
// derived entity is not yet of its own class: filters on the derived class cannot admit it
// then. Derived entities therefore either
// - use the DeferRegistration constructor and call RegisterSelfAsEntity() at the end of their
//   own constructor, once their tags, components and fields are in place (a member cannot
//   receive the callable of the deferred constructors: members are built after the base), or
// - are created with MakeEntity<T>(...), which registers them right after construction.
// The deferred constructors with a callable serve code that finishes an entity from outside.
// Entities must be created in shared ownership (MakeModel / MakeEntity); the tracker keeps
// weak handles only.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/math.hpp"
#include "framework/core/base_model.hpp"
#include "framework/world/model_tags.hpp"
#include "framework/world/model_transform.hpp"

namespace sumfire {

namespace detail {
// The creation scope of MakeEntity: the first EntityModel constructed inside it claims it and
// postpones its registration until the scope finishes.
class EntityCreationScope {
 public:
  EntityCreationScope();
  ~EntityCreationScope();
  EntityCreationScope(const EntityCreationScope&) = delete;
  EntityCreationScope& operator=(const EntityCreationScope&) = delete;
  // Registers the claiming entity, if it asked for registration.
  void Finish();

  static EntityCreationScope* Unclaimed();
  void Claim(std::weak_ptr<BaseModel> entity) {
    _claimed = true;
    _entity = std::move(entity);
  }

 private:
  EntityCreationScope* _previous;
  bool _claimed = false;
  bool _finished = false;
  std::weak_ptr<BaseModel> _entity;
};
}  // namespace detail

class EntityModel : public BaseModel {
 public:
  using RegisterCaller = std::function<void()>;

  // Registering constructors: position 0, rotation 0, scale 1 unless given.
  EntityModel();
  explicit EntityModel(engine::Vector3 position);
  EntityModel(engine::Vector3 position, engine::Vector3 rotation);
  EntityModel(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale);

  // Deferred constructors: they do not register; the callable handed back does
  // (RegisterSelfAsEntity), at most once.
  explicit EntityModel(RegisterCaller& finishSetupCaller);
  EntityModel(engine::Vector3 position, RegisterCaller& registerAsEntityCaller);
  EntityModel(engine::Vector3 position, engine::Vector3 rotation,
              RegisterCaller& registerAsEntityCaller);
  EntityModel(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale,
              RegisterCaller& registerAsEntityCaller);

  // For derived entities that register themselves (RegisterSelfAsEntity) at the end of their
  // own constructor: like the deferred constructors, without a callable.
  struct DeferRegistration {};
  EntityModel(DeferRegistration, engine::Vector3 position, engine::Vector3 rotation = {0, 0, 0},
              engine::Vector3 scale = {1, 1, 1});

  // The transform and tags components; none after teardown.
  const std::shared_ptr<ModelTransform>& GetModelTransform() const { return _modelTransform; }
  const std::shared_ptr<ModelTags>& GetModelTags() const { return _modelTags; }

  // Registers with EntityTracker::Instance() the first time it is called after
  // initialization; later calls do nothing.
  void RegisterSelfAsEntity();
  bool CanRegister() const { return _canRegister; }

 protected:
  // Adds the transform, then the tags component, stores both, sets the placement, allows
  // registration and registers when asked.
  void Initialize(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale,
                  bool registerNow);
  // The transform cannot be added twice nor removed, and the entity's own tags component
  // cannot be removed, before the entity is destroyed.
  bool ComponentActionValidation(ModelComponents::ModelComponentsAction action, Type componentType,
                                 BaseModelComponent* componentInstance) override;
  // Forgets the transform and tags references.
  void OnModelDestroy() override;

 private:
  RegisterCaller MakeRegisterCaller();

  std::shared_ptr<ModelTransform> _modelTransform;
  std::shared_ptr<ModelTags> _modelTags;
  bool _canRegister = false;
};

// Creates an entity of class T in shared ownership. An entity built with a registering
// constructor is registered after its whole construction, so filters on T admit it.
template <typename T, typename... Args>
std::shared_ptr<T> MakeEntity(Args&&... args) {
  static_assert(std::is_base_of_v<EntityModel, T>, "MakeEntity creates entities");
  detail::EntityCreationScope scope;
  std::shared_ptr<T> entity = MakeModel<T>(std::forward<Args>(args)...);
  scope.Finish();
  return entity;
}

}  // namespace sumfire
