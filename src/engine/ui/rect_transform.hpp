#pragma once
// Rectangles of UI elements, laid out inside their parent's rectangle.
//
// Units are canvas layout units (see Canvas: the reference resolution), origin at the
// bottom left, y up. An element's anchors (min and max, 0..1 of the parent's rectangle) give
// a reference area; its size is that area's size plus `SizeDelta`; its pivot (0..1 of its own
// rectangle) sits at the point of the reference area given by the pivot, moved by
// `AnchoredPosition`. The scene object's local scale and z rotation then apply around the
// pivot (so a rectangle turned 180 degrees still takes taps where it is drawn).
//
// The rectangle of the object that carries a Canvas is the whole canvas.

#include <array>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/render/affine.hpp"

namespace sumfire::engine::ui {

class Canvas;

// Where a rectangle is: its own rectangle (pivot at the origin) and the mapping from its own
// space to canvas units.
struct RectPlacement {
  render::Affine2 toCanvas;
  Rect rect;
};

class RectTransform : public Behaviour {
 public:
  RectTransform() = default;
  RectTransform(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta,
                Vector2 pivot = {0.5f, 0.5f})
      : _anchorMin(anchorMin),
        _anchorMax(anchorMax),
        _pivot(pivot),
        _anchoredPosition(anchoredPosition),
        _sizeDelta(sizeDelta) {}

  Vector2 AnchorMin() const { return _anchorMin; }
  Vector2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMin(Vector2 v) { _anchorMin = v; }
  void SetAnchorMax(Vector2 v) { _anchorMax = v; }
  void SetAnchors(Vector2 min, Vector2 max) {
    _anchorMin = min;
    _anchorMax = max;
  }
  Vector2 Pivot() const { return _pivot; }
  void SetPivot(Vector2 v) { _pivot = v; }
  Vector2 AnchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(Vector2 v) { _anchoredPosition = v; }
  Vector2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 v) { _sizeDelta = v; }
  // Fills the parent (anchors 0..1, no size delta, centred).
  void Stretch(Vector2 inset = {});

  // Width and height of the rectangle.
  Vector2 Size() const;
  // Sets the size along both axes, whatever the anchors (adjusts SizeDelta).
  void SetSize(Vector2 size);
  // The rectangle in its own space: the pivot is at (0, 0).
  Rect LocalRect() const;

  // Own space -> canvas units.
  render::Affine2 LocalToCanvas() const;
  // Rectangle and mapping together (one walk up the parents).
  RectPlacement Placement() const;
  // The placement inside a parent's placement (none: no rectangle above); for a canvas, the
  // whole canvas. Lets a walk down the hierarchy place each element once.
  RectPlacement PlacementIn(const RectPlacement* parent) const;
  // Corners in canvas units: top left, top right, bottom right, bottom left.
  std::array<Vector2, 4> CanvasCorners() const;
  // Corners in screen pixels (origin top left, y down), as drawn.
  std::array<Vector2, 4> ScreenCorners() const;
  // The axis-aligned screen bounds (pixels, origin top left) of the rectangle as drawn.
  Rect ScreenBounds() const;
  // Screen pixels (origin top left) of the rectangle's centre.
  Vector2 ScreenCenter() const;
  // The screen point (pixels, origin top left) lies inside the rectangle as drawn.
  bool ContainsScreenPoint(Vector2 screen) const;

  // The nearest canvas up the hierarchy (this object included); null when none.
  Canvas* GetCanvas() const;

  // Moves the object under another parent (last child, or first) keeping its place, size,
  // rotation and scale on screen: the anchored position, size delta, local rotation and scale
  // are adjusted for the new parent.
  void SetParentKeepingPlace(SceneObject* parent, bool asFirstChild = false);

 private:
  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _anchoredPosition{};
  Vector2 _sizeDelta{100, 100};
};

}  // namespace sumfire::engine::ui
