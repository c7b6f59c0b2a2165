/*
 * Keeps one panel's anchors matched to the application's safe area, recomputing them on creation,
 * on a screen change and when the panel is swapped. Refresh does the work and looks the canvas up
 * only when none is cached. A new panel or parent drops the cached canvas, so the next Refresh
 * searches again.
 */
#include "scenes/safe_area.hpp"

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace sumfire {

SafeArea::SafeArea(engine::ui::RectTransform* targetPanel) : _targetPanel(targetPanel) {}

// A copy takes over only the target panel; it finds its own canvas and subscribes in its own
// OnCreated.
SafeArea::SafeArea(const SafeArea& other)
    : engine::Behaviour(other), _targetPanel(other._targetPanel) {}

void SafeArea::SetTargetPanel(engine::ui::RectTransform* panel) {
  _targetPanel = panel;
  _parentCanvas = nullptr;
  Refresh();
}

void SafeArea::OnCreated() {
  if (!_targetPanel) _targetPanel = GetComponent<engine::ui::RectTransform>();
  if (engine::Application* app = App())
    _screenChanged = app->ScreenChanged().Subscribe([this] { Refresh(); });
  Refresh();
}

void SafeArea::OnDestroyed() {
  // The handler captures `this`, so it must not outlive the component.
  _screenChanged.Reset();
}

void SafeArea::OnParentChanging() {
  _parentCanvas = nullptr;
}

void SafeArea::FindCanvas() {
  engine::ui::RectTransform* panel = _targetPanel.Get();
  _parentCanvas = panel != nullptr ? panel->GetCanvas() : nullptr;
}

void SafeArea::Refresh() {
  if (!_parentCanvas) {
    FindCanvas();
    if (!_parentCanvas) return;
  }
  engine::ui::RectTransform* panel = _targetPanel.Get();
  engine::ui::Canvas* canvas = _parentCanvas.Get();
  engine::Application* app = App();
  if (panel == nullptr || canvas == nullptr || app == nullptr) return;
  const engine::Vector2 pixels = canvas->ScreenPixels();
  if (pixels.x <= 0 || pixels.y <= 0) return;
  const engine::Rect area = app->SafeArea();
  // On a 540 x 960 canvas, a safe area at (0, 0) of 540 x 912 gives anchors (0, 0) and (1, 0.95).
  panel->SetAnchors({area.x / pixels.x, area.y / pixels.y},
                    {(area.x + area.width) / pixels.x, (area.y + area.height) / pixels.y});
}

}  // namespace sumfire
