#pragma once
// Points just outside the visible area of an orthographic camera (spawn points) and tests of
// whether a point is outside it. The visible rectangle is centred on the centre point, with
// half height orthographic + margin and half width that times the screen aspect.
//
// The camera forms use the camera's screen aspect; the forms without a camera take it given.
// Random values come from the engine's shared generator.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "framework/world/camera_model.hpp"

namespace sumfire {

class CameraUtils {
 public:
  enum class Side : std::int32_t { Any = 0, Top = 1, Right = 2, Bottom = 3, Left = 4 };

  static constexpr const char* SIDE_ANY = "any";
  static constexpr const char* SIDE_TOP = "top";
  static constexpr const char* SIDE_RIGHT = "right";
  static constexpr const char* SIDE_BOTTOM = "bottom";
  static constexpr const char* SIDE_LEFT = "left";

  // The exact lower-case texts give their side; any other text the default.
  static Side ParseToCameraSide(std::string_view text, Side defaultValue);

  static bool IsOutsideOfGivenOrthographic(engine::Vector3 center, engine::Vector3 target,
                                           float orthographic, float margin, float aspect);
  static bool IsOutsideOfOrthographic(const CameraModel& camera, engine::Vector3 target,
                                      float margin);
  static bool IsOutsideOfOrthographic(const CameraModel& camera, engine::Vector3 center,
                                      engine::Vector3 target, float margin);
  static bool IsOutsideOfMaxOrthographic(const CameraModel& camera, engine::Vector3 target,
                                         float margin);
  static bool IsOutsideOfMaxOrthographic(const CameraModel& camera, engine::Vector3 center,
                                         engine::Vector3 target, float margin);

  static engine::Vector3 GetOutOfGivenOrthographicLocation(float orthographic,
                                                           engine::Vector3 center, Side side,
                                                           float margin, float aspect);
  static engine::Vector3 GetOutOfOrthographicLocation(const CameraModel& camera, Side side,
                                                      float margin);
  static engine::Vector3 GetOutOfOrthographicLocation(const CameraModel& camera,
                                                      engine::Vector3 center, Side side,
                                                      float margin);
  static engine::Vector3 GetOutOfMaxOrthographicLocation(const CameraModel& camera, Side side,
                                                         float margin);
  static engine::Vector3 GetOutOfMaxOrthographicLocation(const CameraModel& camera,
                                                         engine::Vector3 center, Side side,
                                                         float margin);

 private:
  static engine::Vector3 CenterOf(const CameraModel& camera);
};

}  // namespace sumfire
