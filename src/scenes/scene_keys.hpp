#pragma once
// Desktop keys of every scene, beside touch and mouse:
//   Escape  presses the focussed popup's close button, or opens the settings when no popup is
//           open and the scene has a top bar (or presses the scene's own settings button);
//   Enter   presses the focussed popup's positive button;
//   Tab     moves a visible focus ring to the next button a tap could reach (Shift+Tab back);
//   Space   presses the button with the focus ring;
//   Up/Down scroll the focussed popup's list (held down, they keep scrolling).

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace sumfire::engine {
class Scene;
namespace ui {
class Button;
class RectTransform;
struct KeyEvent;
}  // namespace ui
}  // namespace sumfire::engine

namespace sumfire {

class SceneRootView;

class SceneKeys : public engine::Behaviour {
 public:
  static constexpr const char* FOCUS_RING_OBJECT = "FocusRing";
  static constexpr int FOCUS_CANVAS_SORT = 50;
  static constexpr float RING_THICKNESS = 4;
  static constexpr float RING_MARGIN = 4;
  // Layout units the list moves per press of Up or Down.
  static constexpr float KEY_SCROLL_STEP = 120;

  SceneKeys() = default;
  SceneKeys(const SceneKeys& other) : engine::Behaviour(other) {}

  void HandleKey(const engine::ui::KeyEvent& key);
  // The buttons a tap could reach now, in scene order.
  static std::vector<engine::ui::Button*> ReachableButtons(const engine::Scene& scene);
  static bool IsReachable(const engine::Scene& scene, const engine::ui::Button& button);
  engine::ui::Button* FocusedButton() const { return _focused.Get(); }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
  void OnUpdate(float deltaSeconds) override;

 private:
  void MoveFocus(int direction);
  void PlaceRing();

  engine::Subscription _keyPressed;
  engine::ObjectRef<engine::ui::Button> _focused;
  engine::ObjectRef<engine::ui::RectTransform> _ring;
};

}  // namespace sumfire
