#pragma once
// The orthographic world camera and world <-> screen conversion.
//
// The camera looks down the z axis from its object's world position; it shows a rectangle
// centred on that position whose half height is the orthographic size (world units) and
// whose width follows the screen's aspect ratio. Screen points are pixels with the origin at
// the bottom-left corner and y up (the presentation layer converts window coordinates).

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace sumfire::engine {

struct ScreenSize;
class Scene;

// The conversion itself, for callers with explicit values.
struct OrthographicView {
  Vector2 center;              // world position of the screen centre
  float orthographicSize = 5;  // half the visible height in world units
  float screenWidth = 540;     // pixels
  float screenHeight = 960;

  float Aspect() const { return screenHeight > 0 ? screenWidth / screenHeight : 1.0f; }
  // Visible world width and height.
  Vector2 WorldSize() const { return {orthographicSize * 2 * Aspect(), orthographicSize * 2}; }
  // World units per pixel (0 for an empty screen).
  float UnitsPerPixel() const {
    return screenHeight > 0 ? orthographicSize * 2 / screenHeight : 0.0f;
  }
  Vector2 WorldToScreen(Vector2 world) const;
  Vector2 ScreenToWorld(Vector2 screen) const;
};

class Camera : public Behaviour {
 public:
  Camera() = default;
  explicit Camera(float orthographicSize) : _orthographicSize(orthographicSize) {}

  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  Color BackgroundColor() const { return _background; }
  void SetBackgroundColor(Color color) { _background = color; }

  // Uses the application's screen size (540 x 960 when the camera is not in a live scene).
  OrthographicView View() const;
  // World point -> screen pixels (z ignored).
  Vector2 WorldToScreenPoint(Vector3 world) const { return View().WorldToScreen(world.XY()); }
  // Screen pixels -> world point on the plane z = 0.
  Vector3 ScreenToWorldPoint(Vector2 screen) const {
    Vector2 p = View().ScreenToWorld(screen);
    return {p.x, p.y, 0};
  }
  // Screen aspect ratio (width / height).
  float Aspect() const { return View().Aspect(); }

  // The first enabled camera of an active object in the scene (hierarchy order), or null.
  static Camera* Main(const Scene& scene);

 private:
  float _orthographicSize = 5;
  Color _background{0, 0, 0, 1};
};

}  // namespace sumfire::engine
