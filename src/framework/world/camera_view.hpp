#pragma once
// The view of the camera entity: an entity view that keeps its scene object 10 units in
// front of the entity (delta z = -10) and carries the entity's orthographic size to the
// engine camera on the same scene object; the camera's screen aspect goes the other way.

#include <memory>

#include "engine/core/camera.hpp"
#include "engine/core/handle.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/entity_view.hpp"

namespace sumfire {

class CameraView : public EntityView {
 public:
  static constexpr float CAMERA_Z_OFFSET = -10.0f;

  CameraView() = default;
  CameraView(const CameraView& other) : EntityView(other) {}

  // The engine camera of the scene object (found when the object is created); none without.
  engine::Camera* Camera() const { return _camera.Get(); }
  std::shared_ptr<CameraModel> GetCameraModel() const { return _cameraModel.lock(); }

  // Unchained, the camera stops following its entity (game states animate it themselves).
  void SetCameraChainedToView(bool chained) { IgnoreModelTransform = !chained; }
  // The model's orthographic size; 0 without a model.
  float GetOrthographicSize() const;

 protected:
  void OnCreated() override;
  void OnViewReady() override;
  void OnViewDestroy() override;
  void OnUpdate(float deltaSeconds) override;

 private:
  void CarryScreenAspect(CameraModel& model) const;
  engine::ObjectRef<engine::Camera> _camera;
  std::weak_ptr<CameraModel> _cameraModel;
};

}  // namespace sumfire
