/*
 * Tests points against the camera's visible rectangle, widened by a margin, and picks random
 * points on its border. Overloads without a center use the camera's own position; the next layer
 * chooses the current or the maximum size; the arithmetic sits in the two "Given" functions, which
 * need no camera.
 */
#include "framework/world/camera_utils.hpp"

#include "engine/core/random.hpp"

namespace sumfire {

using engine::Vector3;

// The comparison is exact, including case; any other text, the empty one too unless a constant
// equals it, gives the default.
CameraUtils::Side CameraUtils::ParseToCameraSide(std::string_view text, Side defaultValue) {
  if (text == SIDE_ANY) return Side::Any;
  if (text == SIDE_TOP) return Side::Top;
  if (text == SIDE_RIGHT) return Side::Right;
  if (text == SIDE_BOTTOM) return Side::Bottom;
  if (text == SIDE_LEFT) return Side::Left;
  return defaultValue;
}

Vector3 CameraUtils::CenterOf(const CameraModel& camera) {
  const auto& transform = camera.GetModelTransform();
  // A camera without a transform counts as standing at a default `Vector3`.
  return transform ? transform->Position() : Vector3{};
}

bool CameraUtils::IsOutsideOfGivenOrthographic(Vector3 center, Vector3 target, float orthographic,
                                               float margin, float aspect) {
  // The margin is added before the aspect is applied, so it is scaled horizontally. Size 5, margin
  // 1 and aspect 0.5 give h = 6 and w = 3: a point 3 to the right is still inside, one at 3.1 is
  // outside. Depth is ignored.
  const float h = orthographic + margin;
  const float w = h * aspect;
  return target.x < center.x - w || target.x > center.x + w || target.y < center.y - h ||
         target.y > center.y + h;
}

bool CameraUtils::IsOutsideOfOrthographic(const CameraModel& camera, Vector3 target, float margin) {
  return IsOutsideOfOrthographic(camera, CenterOf(camera), target, margin);
}

bool CameraUtils::IsOutsideOfOrthographic(const CameraModel& camera, Vector3 center, Vector3 target,
                                          float margin) {
  return IsOutsideOfGivenOrthographic(center, target, camera.OrthographicSize(), margin,
                                      camera.ScreenAspect());
}

bool CameraUtils::IsOutsideOfMaxOrthographic(const CameraModel& camera, Vector3 target,
                                             float margin) {
  return IsOutsideOfMaxOrthographic(camera, CenterOf(camera), target, margin);
}

bool CameraUtils::IsOutsideOfMaxOrthographic(const CameraModel& camera, Vector3 center,
                                             Vector3 target, float margin) {
  return IsOutsideOfGivenOrthographic(center, target, camera.MaxOrtographicSize(), margin,
                                      camera.ScreenAspect());
}

Vector3 CameraUtils::GetOutOfGivenOrthographicLocation(float orthographic, Vector3 center,
                                                       Side side, float margin, float aspect) {
  const float h = orthographic + margin;
  const float w = h * aspect;
  bool onLeftOrRight = side == Side::Left || side == Side::Right;
  // Any first chooses between the vertical and the horizontal edges; the signs drawn below then
  // settle which of the two.
  if (side == Side::Any) onLeftOrRight = engine::Random::Value() > 0.5f;
  const float sx = engine::Random::Value();
  const float sy = engine::Random::Value();
  float horizontal = sx > 0.5f ? 1.0f : -1.0f;
  if (side == Side::Right) horizontal = 1.0f;
  if (side == Side::Left) horizontal = -1.0f;
  float vertical = sy > 0.5f ? 1.0f : -1.0f;
  if (side == Side::Top) vertical = 1.0f;
  if (side == Side::Bottom) vertical = -1.0f;
  // Position along the chosen edge, from its middle towards the corner given by the drawn sign.
  // With h = 6, w = 3, side Top, t = 0.5 and sx = 0.2 the offset is (-1.5, 6, 0).
  const float t = engine::Random::Value();
  const Vector3 offset = onLeftOrRight ? Vector3(w * horizontal, t * h * vertical, 0)
                                       : Vector3(t * w * horizontal, h * vertical, 0);
  // The point lies exactly on the border, so the test above with the same margin calls it inside;
  // a smaller margin calls it outside.
  return center + offset;
}

Vector3 CameraUtils::GetOutOfOrthographicLocation(const CameraModel& camera, Side side,
                                                  float margin) {
  return GetOutOfOrthographicLocation(camera, CenterOf(camera), side, margin);
}

Vector3 CameraUtils::GetOutOfOrthographicLocation(const CameraModel& camera, Vector3 center,
                                                  Side side, float margin) {
  return GetOutOfGivenOrthographicLocation(camera.OrthographicSize(), center, side, margin,
                                           camera.ScreenAspect());
}

Vector3 CameraUtils::GetOutOfMaxOrthographicLocation(const CameraModel& camera, Side side,
                                                     float margin) {
  return GetOutOfMaxOrthographicLocation(camera, CenterOf(camera), side, margin);
}

Vector3 CameraUtils::GetOutOfMaxOrthographicLocation(const CameraModel& camera, Vector3 center,
                                                     Side side, float margin) {
  // Uses the maximum size, so the point does not depend on how far the current size has been
  // reduced.
  return GetOutOfGivenOrthographicLocation(camera.MaxOrtographicSize(), center, side, margin,
                                           camera.ScreenAspect());
}

}  // namespace sumfire
