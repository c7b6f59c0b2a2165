#pragma once
// The placement of a scene object: local position, Euler rotation (degrees) and scale
// relative to its parent, and the world placement composed through the parents.
//
// Composition: world = parent world * translate(position) * rotate(rotation) * scale(scale).
// Euler angles are applied z first, then x, then y (in 2D only z matters). World rotation is
// the product of the rotations of the chain; world scale ("lossy") is the component-wise
// product of the scales of the chain, exact while rotations are about z only or scales are
// uniform. A zero scale on a parent makes inverse mappings give 0 on that axis.

#include "engine/core/math.hpp"

namespace sumfire::engine {

class SceneObject;

// Unit quaternion for rotations.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  static Quaternion Identity() { return {}; }
  // From Euler angles in degrees (z, then x, then y).
  static Quaternion FromEuler(Vector3 degrees);
  // Euler angles in degrees, each in [0, 360).
  Vector3 ToEuler() const;
  Quaternion operator*(const Quaternion& o) const;
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  Vector3 Rotate(Vector3 v) const;
};

// Column-major 4x4 matrix for affine transforms (renderers use it to place sprites).
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  float At(int row, int column) const { return m[column * 4 + row]; }
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : _owner(&owner) {}
  SceneObject& Owner() const { return *_owner; }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vector3 LocalPosition() const { return _position; }
  void SetLocalPosition(Vector3 position) { _position = position; }
  // Euler angles in degrees, as set.
  Vector3 LocalEulerAngles() const { return _euler; }
  void SetLocalEulerAngles(Vector3 degrees) { _euler = degrees; }
  Quaternion LocalRotation() const { return Quaternion::FromEuler(_euler); }
  void SetLocalRotation(Quaternion rotation) { _euler = rotation.ToEuler(); }
  Vector3 LocalScale() const { return _scale; }
  void SetLocalScale(Vector3 scale) { _scale = scale; }

  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Quaternion Rotation() const;
  void SetRotation(Quaternion world);
  Vector3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(Vector3 worldDegrees) { SetRotation(Quaternion::FromEuler(worldDegrees)); }
  Vector3 LossyScale() const;

  // Local point -> world point, and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Matrix4x4 LocalToWorldMatrix() const;

  // Sets the local values so that the world placement becomes the given one relative to
  // the current parent (used when reparenting keeps the world placement).
  void SetWorldPlacement(Vector3 position, Quaternion rotation, Vector3 lossyScale);

  // Copies the local values of another transform.
  void CopyLocalFrom(const Transform& other) {
    _position = other._position;
    _euler = other._euler;
    _scale = other._scale;
  }

 private:
  const Transform* ParentTransform() const;

  SceneObject* _owner;
  Vector3 _position{0, 0, 0};
  Vector3 _euler{0, 0, 0};
  Vector3 _scale{1, 1, 1};
};

}  // namespace sumfire::engine
