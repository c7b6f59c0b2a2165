/*
 * Sets a preview scene up in two stages: scene objects with their views are built first, then new
 * models are made and linked to the views found in that scene. BuildWorld has to run before Link,
 * because Link looks the views up by type and leaves a model unlinked when its view is not there.
 */
#include "gameplay/combat/preview_stage.hpp"

#include "engine/core/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/core/timekeeper_view.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/camera_view.hpp"
#include "gameplay/combat/combat_sprites.hpp"

namespace sumfire {

using engine::Color;
using engine::Vector2;

void PreviewStage::BuildWorld(engine::Scene& scene, float cameraSize) {
  scene.CreateObject("Clock").AddComponent<TimekeeperView>();
  engine::SceneObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.AddComponent<engine::Camera>(cameraSize)
      .SetBackgroundColor(Color{0.043f, 0.063f, 0.188f, 1});
  cameraObject.AddComponent<CameraView>();
  engine::SceneObject& backdrop = scene.CreateObject("Backdrop");
  auto& sprite = backdrop.AddComponent<engine::render::SpriteRenderer>(
      engine::render::PictureLibrary::Of(scene.App()).Load(CombatSprites::BACKDROP), Color::White(),
      engine::render::WorldLayer::Background);
  const Vector2 size = sprite.LocalSize();
  // A picture without height would divide by zero, so it keeps its own scale. The camera size is
  // half the visible height: size 5 and a sprite 4 units high give 2 * 5 / 4 = 2.5.
  if (size.y > 0) {
    const float scale = 2 * cameraSize / size.y;
    backdrop.GetTransform().SetLocalScale({scale, scale, 1});
  }
}

engine::SceneObject& PreviewStage::BuildCanvas(engine::Scene& scene) {
  engine::SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<engine::ui::RectTransform>();
  canvas.AddComponent<engine::ui::Canvas>(CANVAS_REFERENCE, 0.5f);
  return canvas;
}

void PreviewStage::Link(engine::Scene& scene, float cameraSize,
                        std::shared_ptr<TimekeeperModel>& clock,
                        std::shared_ptr<CameraModel>& camera) {
  // Both pointers are replaced with new models even when the scene has no view to link.
  clock = MakeModel<TimekeeperModel>();
  if (auto* clockView = scene.FindComponent<TimekeeperView>()) Controller::Link(*clock, *clockView);
  camera = MakeEntity<CameraModel>(cameraSize);
  if (auto* cameraView = scene.FindComponent<CameraView>()) Controller::Link(*camera, *cameraView);
}

}  // namespace sumfire
