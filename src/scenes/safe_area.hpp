#pragma once
// Fits an interface panel to the screen's safe area: the panel's anchors become the safe area
// divided by the canvas's pixel size. On the desktop the safe area is the whole window; a
// device inset (a notch) is fed in through Application::SetSafeArea and refits the panel.

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace sumfire {

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui

class SafeArea : public engine::Behaviour {
 public:
  SafeArea() = default;
  explicit SafeArea(engine::ui::RectTransform* targetPanel);
  SafeArea(const SafeArea& other);

  void SetTargetPanel(engine::ui::RectTransform* panel);
  // Fits the panel now (looks for the canvas first when none is known).
  void Refresh();

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
  void OnParentChanging() override;

 private:
  void FindCanvas();

  engine::ObjectRef<engine::ui::RectTransform> _targetPanel;
  engine::ObjectRef<engine::ui::Canvas> _parentCanvas;
  engine::Subscription _screenChanged;
};

}  // namespace sumfire
