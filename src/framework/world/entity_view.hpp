#pragma once
// A scene-object view of an entity: every frame it copies the entity's transform onto its
// scene object, plus an offset of its own (ViewDeltaTransform). While IgnoreModelTransform is
// set, or once the entity is destroyed, the scene object stays where it is.
//
// Derived views that override OnViewReady, OnViewDestroy or OnUpdate call the EntityView
// versions first.

#include <memory>

#include "framework/core/mono_base_view.hpp"
#include "framework/world/entity_model.hpp"
#include "framework/world/model_transform.hpp"

namespace sumfire {

class EntityView : public MonoBaseView {
 public:
  EntityView() = default;
  // A template copy: a fresh, unlinked view with the same settings.
  EntityView(const EntityView& other)
      : MonoBaseView(other), IgnoreModelTransform(other.IgnoreModelTransform) {}

  // When true the view stops following its entity (set in the editor or by code).
  bool IgnoreModelTransform = false;

  // The linked entity (none before linking, after teardown, or once it is freed).
  std::shared_ptr<EntityModel> SelfModel() const { return _selfModel.lock(); }
  // The offset added to the entity's transform; not held by any model. None when not linked.
  const std::shared_ptr<ModelTransform>& ViewDeltaTransform() const { return _viewDeltaTransform; }

  // Places the scene object at entity + offset (world position, world Euler rotation in
  // degrees, local scale). Nothing without an offset or entity, for a destroyed entity, or
  // while IgnoreModelTransform is set. Gives whether the object was placed.
  bool UpdateTransformComponent();

 protected:
  // Creates the offset (position 0, rotation 0, scale 0: the sum keeps the entity's scale),
  // finds the entity and places the scene object once.
  void OnViewReady() override;
  void OnViewDestroy() override;
  // Every frame.
  void OnUpdate(float deltaSeconds) override;

 private:
  std::weak_ptr<EntityModel> _selfModel;
  std::shared_ptr<ModelTransform> _viewDeltaTransform;
};

}  // namespace sumfire
