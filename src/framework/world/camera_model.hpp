#pragma once
// The camera as an entity: its position is the centre of the view, its orthographic size
// half the visible height in world units.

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

 private:
  float _maxOrtographicSize;
  float _orthographicSize;
};

}  // namespace sumfire
