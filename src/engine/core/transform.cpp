/*
 * Converts between the Euler angles a transform stores and the quaternions and matrices used for
 * computing, and composes placements through the parent chain. Only local values are stored and no
 * world value is cached, so a world query recurses up to the root on every call and sees a moved
 * parent at once. The world setters go the other way: they take the parent's placement out of the
 * given value and store what is left as local values.
 */
#include "engine/core/transform.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_object.hpp"

namespace sumfire::engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// The axis must have length 1. A quaternion holds half the angle, so 180 degrees about z gives (0,
// 0, 1, 0).
Quaternion AxisAngle(float x, float y, float z, float degrees) {
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {x * s, y * s, z * s, std::cos(half)};
}

float NormalizeDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360 in float, which has to become
  // 0.
  if (d >= 360.0f) d -= 360.0f;
  // Snap values a hair below a whole turn or above zero, so 90 stays 90.
  const float snapped = std::round(d * 1e4f) / 1e4f;
  // Rounding can lift 359.99997 to 360, which is outside the range, so it wraps to 0 as well.
  return snapped >= 360.0f ? 0.0f : snapped;
}

float SafeInverse(float v) {
  return v == 0.0f ? 0.0f : 1.0f / v;
}
}  // namespace

Quaternion Quaternion::FromEuler(Vector3 degrees) {
  // z first, then x, then y.
  return AxisAngle(0, 1, 0, degrees.y) * AxisAngle(1, 0, 0, degrees.x) *
         AxisAngle(0, 0, 1, degrees.z);
}

// Reads the angles from entries of the rotation matrix, where m12 is -sin(x). An x of -30 degrees
// comes back as 330.
Vector3 Quaternion::ToEuler() const {
  const float m00 = 1 - 2 * (y * y + z * z);
  const float m02 = 2 * (x * z + y * w);
  const float m10 = 2 * (x * y + z * w);
  const float m11 = 1 - 2 * (x * x + z * z);
  const float m12 = 2 * (y * z - x * w);
  const float m20 = 2 * (x * z - y * w);
  const float m22 = 1 - 2 * (x * x + y * y);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  const float sinX = std::clamp(-m12, -1.0f, 1.0f);
  float ax = std::asin(sinX);
  float ay, az;
  if (std::fabs(sinX) < 0.99999f) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Within about 0.26 degrees of x = 90 or 270, y and z turn about the same axis and both atan2
    // arguments used above approach 0. So z is fixed at 0 and y takes the whole turn.
    ay = std::atan2(-m20, m00);
    az = 0;
  }
  return {NormalizeDegrees(ax * kRadToDeg), NormalizeDegrees(ay * kRadToDeg),
          NormalizeDegrees(az * kRadToDeg)};
}

// The right factor acts first: (a * b).Rotate(v) equals a.Rotate(b.Rotate(v)).
Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expects a unit quaternion. For 90 degrees about z and v = (1, 0, 0), t is (0, 1.414, 0) and the
// result is (0, 1, 0).
Vector3 Quaternion::Rotate(Vector3 v) const {
  // v' = v + 2w(u x v) + 2 u x (u x v)
  const Vector3 u{x, y, z};
  auto cross = [](Vector3 a, Vector3 b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  const Vector3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  Matrix4x4 r;
  const Vector3 cx = q.Rotate({s.x, 0, 0});
  const Vector3 cy = q.Rotate({0, s.y, 0});
  const Vector3 cz = q.Rotate({0, 0, s.z});
  r.m[0] = cx.x, r.m[1] = cx.y, r.m[2] = cx.z, r.m[3] = 0;
  r.m[4] = cy.x, r.m[5] = cy.y, r.m[6] = cy.z, r.m[7] = 0;
  r.m[8] = cz.x, r.m[9] = cz.y, r.m[10] = cz.z, r.m[11] = 0;
  r.m[12] = p.x, r.m[13] = p.y, r.m[14] = p.z, r.m[15] = 1;
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = sum;
    }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation in m[12] to m[14], so it suits directions and offsets, not points.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

const Transform* Transform::ParentTransform() const {
  SceneObject* parent = _owner->Parent();
  return parent ? &parent->GetTransform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  const Vector3 p = _position + LocalRotation().Rotate(Vector3::Scale(_scale, local));
  const Transform* parent = ParentTransform();
  return parent ? parent->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order: the outermost parent first, then this position, rotation
// and scale.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* parent = ParentTransform();
  Vector3 p = parent ? parent->InverseTransformPoint(world) : world;
  p = LocalRotation().Inverse().Rotate(p - _position);
  return {p.x * SafeInverse(_scale.x), p.y * SafeInverse(_scale.y), p.z * SafeInverse(_scale.z)};
}

Vector3 Transform::Position() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->TransformPoint(_position) : _position;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* parent = ParentTransform();
  _position = parent ? parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->Rotation() * LocalRotation() : LocalRotation();
}

void Transform::SetRotation(Quaternion world) {
  const Transform* parent = ParentTransform();
  // Solves parent * local = world for local. The result is stored as normalized Euler angles, so a
  // root set to -90 about z reads back 270.
  SetLocalRotation(parent ? parent->Rotation().Inverse() * world : world);
}

Vector3 Transform::LossyScale() const {
  const Transform* parent = ParentTransform();
  return parent ? Vector3::Scale(parent->LossyScale(), _scale) : _scale;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(_position, LocalRotation(), _scale);
  const Transform* parent = ParentTransform();
  return parent ? parent->LocalToWorldMatrix() * local : local;
}

void Transform::SetWorldPlacement(Vector3 position, Quaternion rotation, Vector3 lossyScale) {
  const Transform* parent = ParentTransform();
  const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
  SetPosition(position);
  SetRotation(rotation);
  // Under a parent of world scale 4, a wanted world scale of 2 is stored as 0.5.
  _scale = {lossyScale.x * SafeInverse(parentScale.x), lossyScale.y * SafeInverse(parentScale.y),
            lossyScale.z * SafeInverse(parentScale.z)};
}

}  // namespace sumfire::engine
