#pragma once
// What the fight preview scenes ("CombatPreview", "DuelPreview") stand on: the clock, the world
// camera over the combat backdrop and a plain interface canvas, and the clock and camera
// models linked to them.

#include <memory>

#include "engine/core/math.hpp"

namespace sumfire::engine {
class Scene;
class SceneObject;
}  // namespace sumfire::engine

namespace sumfire {

class CameraModel;
class TimekeeperModel;

struct PreviewStage {
  static constexpr engine::Vector2 CANVAS_REFERENCE{1080, 1920};

  // "Clock" (the clock's view), "Main Camera" (of `cameraSize`, with its view) and "Backdrop"
  // (the combat backdrop as high as the camera's view).
  static void BuildWorld(engine::Scene& scene, float cameraSize);
  // "Canvas", the interface on the portrait reference, matching width and height alike.
  static engine::SceneObject& BuildCanvas(engine::Scene& scene);

  // A new clock and camera model of `cameraSize`, each linked to the scene's view when there
  // is one.
  static void Link(engine::Scene& scene, float cameraSize, std::shared_ptr<TimekeeperModel>& clock,
                   std::shared_ptr<CameraModel>& camera);
};

}  // namespace sumfire
