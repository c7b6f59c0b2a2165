/*
 * Exchanges camera values in both directions: the engine camera's screen aspect goes to the model,
 * and the model's orthographic size goes back to the engine camera on update. The engine camera is
 * looked up on creation and the model when the view becomes ready. Both are tested before use,
 * since either may be absent.
 */
#include "framework/world/camera_view.hpp"

#include "engine/core/scene_object.hpp"

namespace sumfire {

float CameraView::GetOrthographicSize() const {
  std::shared_ptr<CameraModel> model = _cameraModel.lock();
  return model ? model->OrthographicSize() : 0.0f;
}

void CameraView::OnCreated() {
  EntityView::OnCreated();
  _camera = GetComponent<engine::Camera>();
}

void CameraView::OnViewReady() {
  EntityView::OnViewReady();
  _cameraModel = std::dynamic_pointer_cast<CameraModel>(SelfModel());
  // Carried here as well as in OnUpdate, so the model has the aspect before the first update.
  if (auto model = _cameraModel.lock()) CarryScreenAspect(*model);
  if (const std::shared_ptr<ModelTransform>& delta = ViewDeltaTransform()) {
    delta->SetPosZ(CAMERA_Z_OFFSET);
    // Placed at once: at the entity plus the offset when it follows the entity, otherwise at
    // the offset itself.
    if (!UpdateTransformComponent()) {
      if (engine::SceneObject* object = ObjectOrNull())
        object->GetTransform().SetPosition(delta->Position());
    }
  }
}

void CameraView::OnViewDestroy() {
  EntityView::OnViewDestroy();
  _cameraModel.reset();
}

void CameraView::CarryScreenAspect(CameraModel& model) const {
  if (const engine::Camera* camera = _camera.Get()) model.SetScreenAspect(camera->Aspect());
}

void CameraView::OnUpdate(float deltaSeconds) {
  EntityView::OnUpdate(deltaSeconds);
  std::shared_ptr<CameraModel> model = _cameraModel.lock();
  if (model) CarryScreenAspect(*model);
  // Unchained, the orthographic size is left alone too, while the aspect above still reaches the
  // model.
  if (IgnoreModelTransform) return;
  if (engine::Camera* camera = _camera.Get(); camera != nullptr && model) {
    camera->SetOrthographicSize(model->OrthographicSize());
  }
}

}  // namespace sumfire
