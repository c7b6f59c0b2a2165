/*
 * Sets up the camera entity and limits the size and aspect it accepts.
 */
#include "framework/world/camera_model.hpp"

#include <algorithm>

namespace sumfire {

CameraModel::CameraModel(float orthographicSize, engine::Vector3 position)
    : EntityModel(DeferRegistration{}, position),
      _maxOrtographicSize(orthographicSize),
      _orthographicSize(orthographicSize) {
  RegisterSelfAsEntity();
}

void CameraModel::SetOrtographicSize(float size) {
  // The inner max keeps clamp's upper bound from falling below its lower one.
  _orthographicSize = std::clamp(size, 0.0f, std::max(0.0f, _maxOrtographicSize));
}

void CameraModel::SetScreenAspect(float aspect) {
  // Zero, negative and NaN aspects leave the previous value.
  if (aspect > 0.0f) _screenAspect = aspect;
}

}  // namespace sumfire
