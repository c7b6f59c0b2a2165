/*
 * Turns key presses into button clicks, settings requests and popup scrolling, and draws a ring
 * around the button that has the focus. The subscription made on creation feeds HandleKey, which
 * looks up the scene root, its model and the focussed popup afresh for each press. Tab goes to
 * MoveFocus, which rebuilds the list of reachable buttons and picks the next one. PlaceRing then
 * checks the focused button again on every update and moves or hides the ring.
 */
#include "scenes/scene_keys.hpp"

#include <algorithm>

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "scenes/base_scene_view.hpp"
#include "scenes/scene_manager.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/game_popup_view.hpp"
#include "ui/popups/mono_popup_manager_view.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/topbar/top_bar_model.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::ui::Key;

namespace {
SceneRootView* RootOf(const engine::Scene* scene) {
  return scene != nullptr ? scene->FindComponent<SceneRootView>() : nullptr;
}
}  // namespace

// Casts a ray at the button's centre and accepts the button only if the graphic hit belongs to it.
// A button whose centre is covered, by a popup for instance, therefore fails even if its edges
// still show.
bool SceneKeys::IsReachable(const engine::Scene& scene, const engine::ui::Button& button) {
  if (!button.IsActiveAndEnabled() || !button.IsInteractable()) return false;
  auto* rect = button.GetComponent<engine::ui::RectTransform>();
  if (rect == nullptr) return false;
  engine::ui::Graphic* hit = engine::ui::Raycast(scene, rect->ScreenCenter());
  return hit != nullptr && engine::ui::ButtonFor(*hit) == &button;
}

std::vector<engine::ui::Button*> SceneKeys::ReachableButtons(const engine::Scene& scene) {
  std::vector<engine::ui::Button*> out;
  for (auto* button : scene.FindComponents<engine::ui::Button>())
    if (IsReachable(scene, *button)) out.push_back(button);
  return out;
}

void SceneKeys::OnCreated() {
  // Without an application or input service there is no subscription, but the ring is still built
  // and HandleKey can be called directly.
  if (engine::Application* app = App())
    if (auto* input = app->Service<engine::ui::InputSystem>())
      _keyPressed = input->KeyPressed().Subscribe(
          [this](const engine::ui::KeyEvent& key) { HandleKey(key); });
  // Sort order 50 puts the ring above the popup canvas (10) and below the colour overlay (100).
  engine::SceneObject& canvas = GetScene()->CreateObject("FocusCanvas");
  kit::MakeCanvas(canvas, FOCUS_CANVAS_SORT);
  engine::SceneObject& ring = canvas.CreateChild(FOCUS_RING_OBJECT);
  // Everything starts at zero, so PlaceRing can set the ring's lower corner and size directly in
  // canvas units.
  _ring = &ring.AddComponent<engine::ui::RectTransform>(
      engine::Vector2{0, 0}, engine::Vector2{0, 0}, engine::Vector2{0, 0}, engine::Vector2{0, 0},
      engine::Vector2{0, 0});
  // Four bars around the focused button.
  const engine::Vector2 anchors[4][2] = {
      {{0, 1}, {1, 1}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
  // Bars 0 and 1 run along the horizontal sides, 2 and 3 along the vertical ones. Each stretches
  // with its side and is 2 * RING_THICKNESS (8 units) longer, which closes the corners.
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& bar = ring.CreateChild("RingBar");
    const bool horizontal = i < 2;
    bar.AddComponent<engine::ui::RectTransform>(
        anchors[i][0], anchors[i][1], engine::Vector2{0, 0},
        horizontal ? engine::Vector2{RING_THICKNESS * 2, RING_THICKNESS}
                   : engine::Vector2{RING_THICKNESS, RING_THICKNESS * 2});
    // As raycast targets, the bars could take taps, and the ray in IsReachable, from buttons
    // beneath them.
    kit::AddImage(bar, "", kit::GOLD).SetRaycastTarget(false);
  }
  ring.SetActive(false);
}

void SceneKeys::OnDestroyed() {
  // The handler captures `this`, so no key may arrive once the component is gone.
  _keyPressed.Reset();
}

void SceneKeys::HandleKey(const engine::ui::KeyEvent& key) {
  if (!key.down) return;
  engine::Scene* scene = GetScene();
  SceneRootView* root = RootOf(scene);
  // Each lookup tolerates null, so Tab and Space still work in a scene without a root view.
  BaseSceneModel* model = root != nullptr ? root->GetBaseSceneModel() : nullptr;
  MonoPopupManagerView* popups = root != nullptr ? root->GetPopupManagerView() : nullptr;
  GamePopupView* focussedPopup = popups != nullptr ? popups->FocussedPopupView() : nullptr;
  // Nothing is pressed while the screen fades to the next scene.
  if (model != nullptr && model->GetSceneManagerModel() &&
      !model->GetSceneManagerModel()->PendingScene().empty())
    return;
  switch (key.key) {
    case Key::Escape:
      // Ignoring repeats keeps a held Escape from closing one popup after another.
      if (key.repeat) return;
      // A focussed popup takes Escape even when it has no close button, so the settings do not
      // open over it.
      if (focussedPopup != nullptr) {
        if (auto* close = focussedPopup->OptionalCloseButton()) close->Click();
      } else if (model != nullptr && model->GetTopBarModel() && root->GetTopBarView() != nullptr &&
                 model->GetPopupManagerModel() &&
                 model->GetPopupManagerModel()->PopupsOpen() == 0 &&
                 model->GetPopupManagerModel()->PopupsInQueue() == 0) {
        // Reached only with no popup open or queued; otherwise the scene's own settings button is
        // tried, and it must be reachable.
        model->GetTopBarModel()->RequestSettingsPopup();
      } else if (auto* settings = root != nullptr ? root->SceneSettingsButton() : nullptr;
                 settings != nullptr && scene != nullptr && IsReachable(*scene, *settings)) {
        settings->Click();
      }
      break;
    case Key::Enter:
      if (key.repeat || key.alt) return;
      if (focussedPopup != nullptr)
        if (auto* positive = focussedPopup->PositiveButton()) positive->Click();
      break;
    case Key::Tab:
      // Repeats are let through here, so holding Tab walks the focus onwards.
      MoveFocus(key.shift ? -1 : 1);
      break;
    case Key::Space:
      if (key.repeat) return;
      // Reachability is tested again because something may have covered the button since it got
      // the focus.
      if (auto* button = _focused.Get();
          button != nullptr && scene != nullptr && IsReachable(*scene, *button))
        button->Click();
      break;
    case Key::Up:
    case Key::Down:
      if (focussedPopup != nullptr)
        if (auto* list = focussedPopup->Object().GetComponentInChildren<engine::ui::ScrollView>())
          list->ScrollBy(key.key == Key::Down ? KEY_SCROLL_STEP : -KEY_SCROLL_STEP);
      break;
    default:
      break;
  }
}

void SceneKeys::MoveFocus(int direction) {
  engine::Scene* scene = GetScene();
  if (scene == nullptr) return;
  std::vector<engine::ui::Button*> buttons = ReachableButtons(*scene);
  if (buttons.empty()) {
    _focused = nullptr;
    PlaceRing();
    return;
  }
  auto it = std::find(buttons.begin(), buttons.end(), _focused.Get());
  // With no current button in the list, Tab starts at -1 and lands on the first, while Shift+Tab
  // starts at 0 and wraps to the last.
  std::ptrdiff_t index = it == buttons.end() ? (direction > 0 ? -1 : 0) : it - buttons.begin();
  const auto count = static_cast<std::ptrdiff_t>(buttons.size());
  // In C++ the remainder of a negative number is not positive, hence the added count: with 5
  // buttons, going back from 0 gives -1, then 4.
  index = ((index + direction) % count + count) % count;
  _focused = buttons[static_cast<std::size_t>(index)];
  PlaceRing();
}

void SceneKeys::OnUpdate(float) {
  // Repeated each update because the button may move, be covered or be disabled without any key
  // press.
  PlaceRing();
}

void SceneKeys::PlaceRing() {
  engine::ui::RectTransform* ring = _ring.Get();
  if (ring == nullptr) return;
  engine::ui::Button* button = _focused.Get();
  engine::Scene* scene = GetScene();
  if (button == nullptr || scene == nullptr || !IsReachable(*scene, *button)) {
    // Only an inactive or disabled button loses the focus. One that is merely covered or not
    // interactable keeps it with the ring hidden, so the ring returns once the button can be
    // reached again.
    if (button != nullptr && scene != nullptr && !button->IsActiveAndEnabled()) _focused = nullptr;
    ring->Object().SetActive(false);
    return;
  }
  auto* rect = button->GetComponent<engine::ui::RectTransform>();
  auto* canvas = ring->GetCanvas();
  if (rect == nullptr || canvas == nullptr) return;
  // The button's bounds in this canvas's units (both canvases share the reference).
  const engine::Rect bounds = rect->ScreenBounds();
  const engine::Vector2 a = canvas->ScreenToCanvas({bounds.x, bounds.y});
  const engine::Vector2 b = canvas->ScreenToCanvas({bounds.XMax(), bounds.YMax()});
  // Sorting the corners keeps the size positive even if the conversion flips an axis.
  const engine::Vector2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
  const engine::Vector2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
  ring->SetAnchoredPosition({lo.x - RING_MARGIN, lo.y - RING_MARGIN});
  // A button from (100, 40) to (300, 100) gets a ring at (96, 36) of 208 x 68.
  ring->SetSizeDelta({hi.x - lo.x + 2 * RING_MARGIN, hi.y - lo.y + 2 * RING_MARGIN});
  ring->Object().SetActive(true);
}

}  // namespace sumfire
