#include "engine/ui/rect_transform.hpp"

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"

namespace sumfire::engine::ui {

Vector2 Canvas::ScreenPixels() const {
  if (Application* app = App()) {
    const ScreenSize s = app->Screen();
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
  }
  return {540, 960};
}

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
  _sizeDelta = {-2 * inset.x, -2 * inset.y};
}

Rect RectTransform::ParentRect() const {
  const SceneObject* object = ObjectOrNull();
  if (object == nullptr || object->Parent() == nullptr) return {};
  if (auto* parent = object->Parent()->GetComponent<RectTransform>()) return parent->LocalRect();
  return {};
}

Vector2 RectTransform::Size() const {
  if (auto* canvas = GetComponent<Canvas>()) return canvas->Size();
  const Rect parent = ParentRect();
  return {(_anchorMax.x - _anchorMin.x) * parent.width + _sizeDelta.x,
          (_anchorMax.y - _anchorMin.y) * parent.height + _sizeDelta.y};
}

void RectTransform::SetSize(Vector2 size) {
  const Rect parent = ParentRect();
  _sizeDelta = {size.x - (_anchorMax.x - _anchorMin.x) * parent.width,
                size.y - (_anchorMax.y - _anchorMin.y) * parent.height};
}

Rect RectTransform::LocalRect() const {
  if (auto* canvas = GetComponent<Canvas>()) {
    const Vector2 s = canvas->Size();
    return {0, 0, s.x, s.y};
  }
  const Vector2 size = Size();
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

render::Affine2 RectTransform::LocalToCanvas() const {
  const SceneObject* object = ObjectOrNull();
  if (object == nullptr || GetComponent<Canvas>() != nullptr) return {};
  render::Affine2 parentMatrix;
  Rect parent;
  if (object->Parent() != nullptr) {
    if (auto* parentRect = object->Parent()->GetComponent<RectTransform>()) {
      parentMatrix = parentRect->LocalToCanvas();
      parent = parentRect->LocalRect();
    }
  }
  const Vector2 refMin{parent.x + _anchorMin.x * parent.width,
                       parent.y + _anchorMin.y * parent.height};
  const Vector2 refMax{parent.x + _anchorMax.x * parent.width,
                       parent.y + _anchorMax.y * parent.height};
  const Vector2 pivotPoint{refMin.x + (refMax.x - refMin.x) * _pivot.x + _anchoredPosition.x,
                           refMin.y + (refMax.y - refMin.y) * _pivot.y + _anchoredPosition.y};
  const Transform& t = object->GetTransform();
  const Vector3 scale = t.LocalScale();
  return parentMatrix * render::Affine2::Translate(pivotPoint) *
         render::Affine2::Rotate(t.LocalEulerAngles().z) *
         render::Affine2::Scale({scale.x, scale.y});
}

std::array<Vector2, 4> RectTransform::CanvasCorners() const {
  const Rect r = LocalRect();
  const render::Affine2 m = LocalToCanvas();
  return {m.Apply({r.x, r.YMax()}), m.Apply({r.XMax(), r.YMax()}), m.Apply({r.XMax(), r.y}),
          m.Apply({r.x, r.y})};
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
  auto corners = CanvasCorners();
  if (Canvas* canvas = GetCanvas())
    for (auto& c : corners) c = canvas->CanvasToScreen(c);
  return corners;
}

Vector2 RectTransform::ScreenCenter() const {
  const auto c = ScreenCorners();
  return (c[0] + c[2]) * 0.5f;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Canvas* canvas = GetCanvas();
  if (canvas == nullptr) return false;
  render::Affine2 inverse;
  if (!LocalToCanvas().Invert(inverse)) return false;
  const Vector2 local = inverse.Apply(canvas->ScreenToCanvas(screen));
  return LocalRect().Contains(local);
}

Canvas* RectTransform::GetCanvas() const {
  for (const SceneObject* o = ObjectOrNull(); o != nullptr; o = o->Parent())
    if (auto* canvas = o->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

}  // namespace sumfire::engine::ui
