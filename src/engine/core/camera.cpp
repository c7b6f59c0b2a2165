/*
 * Converts points between world units and screen pixels, using a view built afresh from the
 * camera's object and application on each call. Both directions share one units-per-pixel scale
 * and pin the view's centre to the middle of the screen.
 */
#include "engine/core/camera.hpp"

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"

namespace sumfire::engine {

Vector2 OrthographicView::WorldToScreen(Vector2 world) const {
  const float upp = UnitsPerPixel();
  // An empty screen has scale 0, which would be a division by zero below.
  if (upp <= 0) return {screenWidth * 0.5f, screenHeight * 0.5f};
  // With size 5 and height 960, one world unit spans 96 pixels.
  return {(world.x - center.x) / upp + screenWidth * 0.5f,
          (world.y - center.y) / upp + screenHeight * 0.5f};
}

Vector2 OrthographicView::ScreenToWorld(Vector2 screen) const {
  const float upp = UnitsPerPixel();
  return {(screen.x - screenWidth * 0.5f) * upp + center.x,
          (screen.y - screenHeight * 0.5f) * upp + center.y};
}

OrthographicView Camera::View() const {
  OrthographicView view;
  view.orthographicSize = _orthographicSize;
  if (const SceneObject* object = ObjectOrNull())
    view.center = object->GetTransform().Position().XY();
  if (const Application* app = App()) {
    view.screenWidth = static_cast<float>(app->Screen().width);
    view.screenHeight = static_cast<float>(app->Screen().height);
  }
  return view;
}

Camera* Camera::Main(const Scene& scene) {
  for (Camera* camera : scene.FindComponents<Camera>(false))
    if (camera->IsActiveAndEnabled()) return camera;
  return nullptr;
}

}  // namespace sumfire::engine
