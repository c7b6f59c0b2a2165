#pragma once
// A screen-space canvas: the root of a UI tree, drawn over the world. Its scaler maps layout
// units to pixels: the reference resolution is the screen size the layout was made for, and
// `MatchWidthOrHeight` (0 = width, 1 = height, between = a blend in log space) decides which
// screen axis drives the scale. Canvases are drawn by sort order, then hierarchy order.

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace sumfire::engine::ui {

class Canvas : public Behaviour {
 public:
  Canvas() = default;
  explicit Canvas(Vector2 referenceResolution, float matchWidthOrHeight = 0.5f, int sortOrder = 0)
      : _reference(referenceResolution), _match(matchWidthOrHeight), _sortOrder(sortOrder) {}

  Vector2 ReferenceResolution() const { return _reference; }
  void SetReferenceResolution(Vector2 r) { _reference = r; }
  float MatchWidthOrHeight() const { return _match; }
  void SetMatchWidthOrHeight(float m) { _match = m; }
  int SortOrder() const { return _sortOrder; }
  void SetSortOrder(int order) { _sortOrder = order; }

  // Screen pixels of the application (540 x 960 outside a live scene).
  Vector2 ScreenPixels() const;
  // Pixels per layout unit.
  float ScaleFactor() const;
  // The canvas size in layout units.
  Vector2 Size() const;

  // Conversions between screen pixels (origin top left, y down) and canvas units.
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;

 private:
  Vector2 _reference{1080, 1920};
  float _match = 0.5f;
  int _sortOrder = 0;
};

}  // namespace sumfire::engine::ui
