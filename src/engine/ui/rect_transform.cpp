/*
 * Maps UI rectangles to canvas units and screen pixels, and back for hit tests. Canvas supplies
 * the screen size, the scale factor and the y flip; RectTransform supplies the layout inside the
 * parent. Placement() climbs to the topmost linked rectangle and PlacementIn() then resolves each
 * level on the way down, so sizes, corners, bounds and hit tests all rest on that pair. Nothing is
 * cached: each query walks the parents again and sees the current anchors, transforms and screen
 * size.
 */
#include "engine/ui/rect_transform.hpp"

#include <algorithm>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"

namespace sumfire::engine::ui {

// Without an application the screen counts as 540 x 960, so layout still gets a usable size.
Vector2 Canvas::ScreenPixels() const {
  if (Application* app = App()) {
    const ScreenSize s = app->Screen();
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
  }
  return {540, 960};
}

// Blends the width and height ratios in log space, so doubling one axis and halving the other
// cancel out at a match of 0.5. With a 540 x 960 reference and a 1080 x 960 screen the logs are 1
// and 0: match 0 gives 2, match 1 gives 1, and 0.5 gives about 1.41. A zero or negative size on
// either side gives 1, which keeps the logarithms and the callers' divisions valid.
float Canvas::ScaleFactor() const {
  const Vector2 screen = ScreenPixels();
  if (_reference.x <= 0 || _reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  const float logW = std::log2(screen.x / _reference.x);
  const float logH = std::log2(screen.y / _reference.y);
  const float m = std::clamp(_match, 0.0f, 1.0f);
  return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::Size() const {
  const float s = ScaleFactor();
  return ScreenPixels() * (1.0f / s);
}

// Exact inverse of CanvasToScreen: y is flipped in pixels before dividing, so both must change
// together.
Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  const float s = ScaleFactor();
  const Vector2 px = ScreenPixels();
  return {screen.x / s, (px.y - screen.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const {
  const float s = ScaleFactor();
  const Vector2 px = ScreenPixels();
  return {canvas.x * s, px.y - canvas.y * s};
}

void RectTransform::Stretch(Vector2 inset) {
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  _pivot = {0.5f, 0.5f};
  _anchoredPosition = {};
  // Twice the inset, because the size delta covers both sides: an inset of 10 in a parent 400 wide
  // gives 380, centred by the 0.5 pivot.
  _sizeDelta = {-2 * inset.x, -2 * inset.y};
}

RectPlacement RectTransform::PlacementIn(const RectPlacement* parent) const {
  // A canvas ignores the parent placement and its own anchors and starts a fresh space with its
  // bottom left corner at (0, 0).
  if (auto* canvas = GetComponent<Canvas>()) {
    const Vector2 size = canvas->Size();
    return RectPlacement{render::Affine2{}, Rect{0, 0, size.x, size.y}};
  }
  // With no parent the reference area is an empty rectangle at the origin, so the size is just the
  // size delta.
  const Rect p = parent != nullptr ? parent->rect : Rect{};
  const Vector2 refMin{p.x + _anchorMin.x * p.width, p.y + _anchorMin.y * p.height};
  const Vector2 refMax{p.x + _anchorMax.x * p.width, p.y + _anchorMax.y * p.height};
  const Vector2 size{refMax.x - refMin.x + _sizeDelta.x, refMax.y - refMin.y + _sizeDelta.y};
  const Vector2 pivotPoint{refMin.x + (refMax.x - refMin.x) * _pivot.x + _anchoredPosition.x,
                           refMin.y + (refMax.y - refMin.y) * _pivot.y + _anchoredPosition.y};
  RectPlacement placement;
  // Offsetting by the pivot puts it at (0, 0), so the rotation and scale below turn around it. A
  // size of 380 with pivot 0.5 runs from -190 to 190.
  placement.rect = Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
  const SceneObject* object = ObjectOrNull();
  render::Affine2 local = render::Affine2::Translate(pivotPoint);
  if (object != nullptr) {
    const Transform& t = object->GetTransform();
    const Vector3 scale = t.LocalScale();
    // The rightmost factor applies first: scale, then rotate, then move to the pivot point.
    // Swapping them would scale or rotate the offset as well.
    local = local * render::Affine2::Rotate(t.LocalEulerAngles().z) *
            render::Affine2::Scale({scale.x, scale.y});
  }
  placement.toCanvas = parent != nullptr ? parent->toCanvas * local : local;
  return placement;
}

RectPlacement RectTransform::Placement() const {
  const SceneObject* object = ObjectOrNull();
  if (object != nullptr && GetComponent<Canvas>() == nullptr && object->Parent() != nullptr) {
    // A parent without a RectTransform ends the chain, even if a canvas sits higher up.
    if (auto* parent = object->Parent()->GetComponent<RectTransform>()) {
      const RectPlacement above = parent->Placement();
      return PlacementIn(&above);
    }
  }
  return PlacementIn(nullptr);
}

Vector2 RectTransform::Size() const {
  return LocalRect().Size();
}

// Size grows one for one with the size delta, so adding the difference is enough for any anchors.
// Stretched in 400 with a delta of -20 the size is 380; asking for 300 gives a delta of -100.
void RectTransform::SetSize(Vector2 size) {
  const Vector2 now = Size();
  _sizeDelta = {_sizeDelta.x + size.x - now.x, _sizeDelta.y + size.y - now.y};
}

Rect RectTransform::LocalRect() const {
  return Placement().rect;
}

render::Affine2 RectTransform::LocalToCanvas() const {
  return Placement().toCanvas;
}

std::array<Vector2, 4> RectTransform::CanvasCorners() const {
  const RectPlacement placement = Placement();
  const Rect& r = placement.rect;
  const render::Affine2& m = placement.toCanvas;
  return {m.Apply({r.x, r.YMax()}), m.Apply({r.XMax(), r.YMax()}), m.Apply({r.XMax(), r.y}),
          m.Apply({r.x, r.y})};
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
  auto corners = CanvasCorners();
  if (Canvas* canvas = GetCanvas())
    for (auto& c : corners) c = canvas->CanvasToScreen(c);
  return corners;
}

Rect RectTransform::ScreenBounds() const {
  const auto c = ScreenCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::ScreenCenter() const {
  const auto c = ScreenCorners();
  // Corners 0 and 2 are opposite, and their midpoint stays the centre under rotation and scale.
  return (c[0] + c[2]) * 0.5f;
}

// Takes the point back into the rectangle's own space, where a plain containment test holds for a
// rotated element too. No canvas, or a mapping that can't be inverted (a zero scale), counts as a
// miss.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Canvas* canvas = GetCanvas();
  if (canvas == nullptr) return false;
  const RectPlacement placement = Placement();
  render::Affine2 inverse;
  if (!placement.toCanvas.Invert(inverse)) return false;
  const Vector2 local = inverse.Apply(canvas->ScreenToCanvas(screen));
  return placement.rect.Contains(local);
}

void RectTransform::SetParentKeepingPlace(SceneObject* parent, bool asFirstChild) {
  SceneObject* object = ObjectOrNull();
  if (object == nullptr) return;
  // Must be read before SetParent, since Placement() follows the current parent.
  const RectPlacement before = Placement();
  const Vector2 size = before.rect.Size();
  // The canvas-space frame of the element before the move: pivot point and axes.
  const Vector2 pivot = before.toCanvas.Apply({0, 0});
  object->SetParent(parent, false, asFirstChild);
  render::Affine2 parentToCanvas;
  if (object->Parent() != nullptr)
    if (auto* parentRect = object->Parent()->GetComponent<RectTransform>())
      parentToCanvas = parentRect->Placement().toCanvas;
  render::Affine2 canvasToParent;
  if (!parentToCanvas.Invert(canvasToParent)) return;  // a parent scaled to nothing: leave as is
  // Rotation and scale relative to the new parent: the old canvas axes seen from the parent.
  const render::Affine2 relative = canvasToParent * before.toCanvas;
  // Splits the mapping into an angle and two scales. The x axis length is never negative, so a
  // mirror ends up in the sign of sy: a = -2, d = 2, b = c = 0 gives sx 2, determinant -4, sy -2
  // and angle 180. Skew, as from a rotated child of an unevenly scaled parent, doesn't fit this
  // form and is dropped.
  const float sx = std::sqrt(relative.a * relative.a + relative.b * relative.b);
  const float det = relative.Determinant();
  const float sy = sx > 0 ? det / sx : 0.0f;
  const float angle = std::atan2(relative.b, relative.a) * 180.0f / 3.14159265358979f;
  Transform& t = object->GetTransform();
  const Vector3 oldScale = t.LocalScale();
  t.SetLocalScale({sx, sy, oldScale.z});
  Vector3 euler = t.LocalEulerAngles();
  euler.z = angle;
  t.SetLocalEulerAngles(euler);
  // Runs after the move because the size delta is worked out against the new parent's area.
  SetSize(size);
  // Shift the anchored position by where the pivot should be minus where it is now, both in
  // the parent's space (the anchored position lives there).
  const Vector2 target = canvasToParent.Apply(pivot);
  const Vector2 now = canvasToParent.Apply(Placement().toCanvas.Apply({0, 0}));
  _anchoredPosition = _anchoredPosition + (target - now);
}

Canvas* RectTransform::GetCanvas() const {
  for (const SceneObject* o = ObjectOrNull(); o != nullptr; o = o->Parent())
    if (auto* canvas = o->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

}  // namespace sumfire::engine::ui
