#pragma once
// The camera as an entity: its position is the centre of the view, its orthographic size
// half the visible height in world units, its screen aspect that of the screen it is shown on.

#include "framework/world/entity_model.hpp"

namespace sumfire {

class CameraModel : public EntityModel {
 public:
  // Both sizes set to the scene's orthographic size. Registered once fully constructed.
  explicit CameraModel(float orthographicSize, engine::Vector3 position = {0, 0, 0});

  float MaxOrtographicSize() const { return _maxOrtographicSize; }
  float OrthographicSize() const { return _orthographicSize; }
  // Stores the size clamped to 0 ... MaxOrtographicSize.
  void SetOrtographicSize(float size);
  // Screen width / height of the screen the camera shows (its view keeps it up to date);
  // 540 / 960 until a view sets it.
  float ScreenAspect() const { return _screenAspect; }
  void SetScreenAspect(float aspect);

 private:
  float _maxOrtographicSize;
  float _orthographicSize;
  float _screenAspect = 540.0f / 960.0f;
};

}  // namespace sumfire
