/*
 * Stores three independent vectors that setters overwrite and the Translate methods shift;
 * EntityView reads them each frame and adds its offset, so a change shows at its next update.
 */
#pragma once
// The place of an entity in the world: position (world units), Euler rotation (degrees) and
// scale. No events: views poll it every frame.

#include "engine/core/math.hpp"
#include "framework/core/base_model_component.hpp"

namespace sumfire {

class ModelTransform : public BaseModelComponent {
 public:
  ModelTransform() = default;

  engine::Vector3 Position() const { return _position; }
  engine::Vector3 Rotation() const { return _rotation; }
  engine::Vector3 Scale() const { return _scale; }

  void SetPos(engine::Vector3 position) { _position = position; }
  void SetPosX(float x) { _position.x = x; }
  void SetPosY(float y) { _position.y = y; }
  void SetPosZ(float z) { _position.z = z; }
  void TranslatePosition(float x, float y, float z) {
    // Shifts along the fixed axes, whatever the rotation.
    _position = _position + engine::Vector3(x, y, z);
  }

  void SetRot(engine::Vector3 rotation) { _rotation = rotation; }
  void SetRotX(float x) { _rotation.x = x; }
  void SetRotY(float y) { _rotation.y = y; }
  void SetRotZ(float z) { _rotation.z = z; }
  void TranslateRotation(float x, float y, float z) {
    // Adds angle by angle without wrapping: 350 plus 20 is stored as 370.
    _rotation = _rotation + engine::Vector3(x, y, z);
  }

  void SetScale(engine::Vector3 scale) { _scale = scale; }
  void SetScaleX(float x) { _scale.x = x; }
  void SetScaleY(float y) { _scale.y = y; }
  void SetScaleZ(float z) { _scale.z = z; }

 private:
  engine::Vector3 _position{0, 0, 0};
  engine::Vector3 _rotation{0, 0, 0};
  // Starts at 1 so that an untouched entity keeps its natural size; a transform used as an
  // additive offset needs 0 instead.
  engine::Vector3 _scale{1, 1, 1};
};

}  // namespace sumfire
