/*
 * Each frame the view polls its entity's transform, adds its own offset and writes the sum to the
 * scene object. The entity is held weakly, so the view does not keep it alive. The offset exists
 * only between OnViewReady and OnViewDestroy, and UpdateTransformComponent does nothing without
 * it.
 */
#include "framework/world/entity_view.hpp"

#include "engine/core/scene_object.hpp"
#include "framework/core/mvc_util.hpp"

namespace sumfire {

void EntityView::OnViewReady() {
  MonoBaseView::OnViewReady();
  _viewDeltaTransform = std::make_shared<ModelTransform>();
  _viewDeltaTransform->SetPos({0, 0, 0});
  _viewDeltaTransform->SetRot({0, 0, 0});
  // A new ModelTransform has scale 1, which would enlarge the sum: entity scale 2 would give 3
  // instead of 2.
  _viewDeltaTransform->SetScale({0, 0, 0});
  _selfModel = MVCUtil::GetModel<EntityModel>(*this);
  UpdateTransformComponent();
}

void EntityView::OnViewDestroy() {
  MonoBaseView::OnViewDestroy();
  _selfModel.reset();
  _viewDeltaTransform.reset();
}

void EntityView::OnUpdate(float deltaSeconds) {
  (void)deltaSeconds;
  UpdateTransformComponent();
}

bool EntityView::UpdateTransformComponent() {
  if (!_viewDeltaTransform || IgnoreModelTransform) return false;
  std::shared_ptr<EntityModel> entity = _selfModel.lock();
  if (!entity || entity->IsDestroyed()) return false;
  const std::shared_ptr<ModelTransform>& transform = entity->GetModelTransform();
  engine::SceneObject* object = ObjectOrNull();
  if (!transform || object == nullptr || object->IsDestroyed()) return false;
  engine::Transform& target = object->GetTransform();
  // Computed afresh from the model, so nothing accumulates: entity x 5 with offset 2 gives 7 every
  // frame.
  target.SetPosition(transform->Position() + _viewDeltaTransform->Position());
  target.SetEulerAngles(transform->Rotation() + _viewDeltaTransform->Rotation());
  target.SetLocalScale(transform->Scale() + _viewDeltaTransform->Scale());
  return true;
}

}  // namespace sumfire
