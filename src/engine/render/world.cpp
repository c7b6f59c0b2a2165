/*
 * Turns a scene's sprites and trails into pictures in a draw list, and steps frame animations on
 * sprites. CollectWorld takes the main camera's view, gathers the enabled renderers, sorts them,
 * then adds each sprite's quad itself or lets the trail emit its strip. Emit only reads the points
 * that Record stored, so both need the same clock. A flipbook draws nothing itself: it swaps the
 * picture of the sprite renderer beside it, which the next collection picks up.
 */
#include "engine/render/world.hpp"

#include <algorithm>

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"

namespace sumfire::engine::render {
namespace {

// Flips the vertical axis: with a screen height of 600, a y of 100 becomes 500.
Vector2 ToDraw(const OrthographicView& view, float screenHeight, Vector2 world) {
  const Vector2 s = view.WorldToScreen(world);
  return {s.x, screenHeight - s.y};
}

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

Vector2 SpriteRenderer::LocalSize() const {
  if (!_picture) return {};
  // A picture without a positive scale counts as 100 pixels per unit, which also keeps the
  // division below valid.
  const float ppu = _picture->PixelsPerUnit() > 0 ? _picture->PixelsPerUnit() : 100.0f;
  return _picture->Size() * (1.0f / ppu);
}

std::array<Vector2, 4> SpriteRenderer::WorldCorners() const {
  const Vector2 size = LocalSize();
  // The pivot is a fraction of the size and lands on the local origin: width 4 with pivot 0.25
  // spans -1 to 3.
  const Vector2 pivot = _picture ? _picture->Pivot() : Vector2{0.5f, 0.5f};
  float left = -pivot.x * size.x, right = (1 - pivot.x) * size.x;
  float bottom = -pivot.y * size.y, top = (1 - pivot.y) * size.y;
  // Swapping edges mirrors the picture within the same area, even when the pivot is off centre.
  if (_flipX) std::swap(left, right);
  if (_flipY) std::swap(bottom, top);
  const Matrix4x4 m = Object().GetTransform().LocalToWorldMatrix();
  auto world = [&](float x, float y) { return m.MultiplyPoint(Vector3{x, y, 0}).XY(); };
  return {world(left, top), world(right, top), world(right, bottom), world(left, bottom)};
}

void TrailRenderer::Record(double now) {
  const Vector2 p = Object().GetTransform().Position().XY();
  // A resting object only refreshes its newest point, so the ring gains no zero-length segments
  // while older points still expire.
  if (_points.Empty() || !(_points.Front().position == p)) {
    _points.PushFront(Point{p, now});
  } else {
    _points.Front().time = now;
  }
  while (!_points.Empty() && now - _points.Back().time > _time) _points.PopBack();
}

void TrailRenderer::Emit(DrawList& list, const OrthographicView& view, float screenHeight,
                         double now) const {
  if (_points.Size() < 2 || _time <= 0) return;
  const auto white = PictureLibrary::Of(Object()).White();
  for (std::size_t i = 0; i + 1 < _points.Size(); ++i) {
    const Point& a = _points[i];
    const Point& b = _points[i + 1];
    // Age as a fraction of the trail's life, 0 for new and 1 for expired; the early return above
    // rules out dividing by zero.
    const float ta = std::clamp(static_cast<float>((now - a.time) / _time), 0.0f, 1.0f);
    const float tb = std::clamp(static_cast<float>((now - b.time) / _time), 0.0f, 1.0f);
    const Vector2 dir = b.position - a.position;
    const float len = dir.Length();
    if (len <= 1e-6f) continue;
    const Vector2 normal{-dir.y / len, dir.x / len};
    // Half the width goes to each side of the path: widths 0.12 to 0 at age 0.5 give 0.03.
    const float wa = (_startWidth + (_endWidth - _startWidth) * ta) * 0.5f;
    const float wb = (_startWidth + (_endWidth - _startWidth) * tb) * 0.5f;
    const Corners corners{ToDraw(view, screenHeight, a.position + normal * wa),
                          ToDraw(view, screenHeight, b.position + normal * wb),
                          ToDraw(view, screenHeight, b.position - normal * wb),
                          ToDraw(view, screenHeight, a.position - normal * wa)};
    // Each segment gets one flat colour, taken at the mean age of its ends.
    const Color color = Lerp(_startColor, _endColor, (ta + tb) * 0.5f);
    list.AddPicture(white, corners, color, {4, 4});
  }
}

OrthographicView ViewOf(const Camera& camera) {
  OrthographicView view = camera.View();
  if (auto* offset = camera.GetComponent<CameraOffset>())
    view.center = view.center + offset->Offset().XY();
  return view;
}

void CollectWorld(const Scene& scene, DrawList& list, double now) {
  Camera* camera = Camera::Main(scene);
  if (camera == nullptr) return;
  list.SetClearColor(camera->BackgroundColor());
  const OrthographicView view = ViewOf(*camera);
  const float screenHeight = view.screenHeight;
  const float pixelsPerUnit = view.UnitsPerPixel() > 0 ? 1.0f / view.UnitsPerPixel() : 0.0f;

  // Exactly one of the two pointers is set, and it selects the drawing branch below.
  struct Item {
    int order;
    std::size_t sequence;
    SpriteRenderer* sprite;
    TrailRenderer* trail;
  };
  std::vector<Item> items;
  std::size_t sequence = 0;
  for (SceneObject* root : scene.RootObjects()) {
    root->VisitDepthFirst(false, [&](const SceneObject& object) {
      for (Behaviour* b : object.Components()) {
        if (!b->Enabled()) continue;
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(b)) {
          items.push_back(Item{sprite->SortingOrder(), sequence++, sprite, nullptr});
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(b)) {
          items.push_back(Item{trail->SortingOrder(), sequence++, nullptr, trail});
        }
      }
      return true;
    });
  }
  // Must stay stable: equal orders keep the hierarchy order in which they were gathered.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.order < b.order; });
  for (const Item& item : items) {
    if (item.sprite != nullptr) {
      SpriteRenderer& sprite = *item.sprite;
      if (!sprite.Picture()) continue;
      const auto world = sprite.WorldCorners();
      Corners corners;
      for (int i = 0; i < 4; ++i)
        corners[static_cast<std::size_t>(i)] =
            ToDraw(view, screenHeight, world[static_cast<std::size_t>(i)]);
      // Measured along the top and left edges, so rotation leaves it unchanged while scale counts.
      const Vector2 pixelSize{(world[1] - world[0]).Length() * pixelsPerUnit,
                              (world[3] - world[0]).Length() * pixelsPerUnit};
      list.AddPicture(sprite.Picture(), corners, sprite.GetColor(), pixelSize);
    } else {
      item.trail->Emit(list, view, screenHeight, now);
    }
  }
}

}  // namespace sumfire::engine::render

namespace sumfire::engine::render {

void Flipbook::Restart() {
  _time = 0;
  Show();
}

std::size_t Flipbook::CurrentFrame() const {
  if (_frames.empty() || _fps <= 0) return 0;
  // At 12 frames a second, 0.3 seconds gives 3.6, so index 3; with three pictures that wraps to 0
  // when looping, else holds at 2.
  const auto index = static_cast<std::size_t>(_time * _fps);
  return _loop ? index % _frames.size() : std::min(index, _frames.size() - 1);
}

// True only once the last picture has had its full time: three pictures at 12 a second finish at
// 0.25 seconds, though the last appears earlier.
bool Flipbook::Finished() const {
  return !_loop &&
         (_frames.empty() || _fps <= 0 || _time * _fps >= static_cast<float>(_frames.size()));
}

void Flipbook::OnUpdate(float dt) {
  _time += dt;
  Show();
}

void Flipbook::Show() {
  // With no pictures CurrentFrame still returns 0, which would index past the end.
  if (_frames.empty() || ObjectOrNull() == nullptr) return;
  if (auto* sprite = GetComponent<SpriteRenderer>()) sprite->SetPicture(_frames[CurrentFrame()]);
}

}  // namespace sumfire::engine::render
