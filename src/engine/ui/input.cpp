/*
 * Drains the queued events and routes each by its type: pointers and wheel turns to the UI, keys
 * and typed text to listeners, window events to the application. A Down stores the button and
 * scroll view it hit under the pointer's id, and later Move, Up and Cancel events act on that
 * entry, so without a Down they change nothing in the UI. The scripting helpers only queue events,
 * which take effect at the next Process.
 */
#include "engine/ui/input.hpp"

#include "engine/core/application.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

namespace sumfire::engine::ui {

void InputSystem::Process(Application& app) {
  // Handlers may push more events (scripts); those wait for the next frame.
  std::vector<InputEvent> events;
  // The swap also keeps a handler's Push from reallocating the vector this loop walks.
  events.swap(_queue);
  for (const auto& event : events) {
    if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
      HandlePointer(app.ActiveScene(), *pointer);
      _pointers.RaiseGuarded("pointer event", *pointer);
    } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
      if (key->down) {
        _keyPressed.RaiseGuarded("key pressed", *key);
      } else {
        _keyReleased.RaiseGuarded("key released", *key);
      }
    } else if (const auto* wheel = std::get_if<WheelEvent>(&event)) {
      Scene* scene = app.ActiveScene();
      Graphic* hit = scene != nullptr ? Raycast(*scene, wheel->position) : nullptr;
      // Positive ScrollBy amounts move towards later content, hence the minus: 2 lines away from
      // the player scroll by -120 units.
      if (ScrollView* scroll = hit != nullptr ? ScrollViewFor(*hit) : nullptr)
        scroll->ScrollBy(-wheel->lines * kWheelStep);
    } else if (const auto* typed = std::get_if<TextInputEvent>(&event)) {
      _textEntered.RaiseGuarded("text entered", typed->text);
    } else if (const auto* window = std::get_if<WindowEvent>(&event)) {
      switch (window->kind) {
        case WindowEvent::Kind::FocusLost:
          app.SetFocused(false);
          break;
        case WindowEvent::Kind::FocusGained:
          app.SetFocused(true);
          break;
        case WindowEvent::Kind::Minimized:
          app.SetPaused(true);
          break;
        case WindowEvent::Kind::Restored:
          app.SetPaused(false);
          break;
        case WindowEvent::Kind::Resized:
          // A size with a zero side is dropped, so the application keeps its previous screen size.
          if (window->width > 0 && window->height > 0)
            app.SetScreenSize(ScreenSize{window->width, window->height});
          break;
        case WindowEvent::Kind::Quit:
          app.RequestQuit();
          break;
      }
    }
  }
}

void InputSystem::HandlePointer(Scene* scene, const PointerEvent& event) {
  switch (event.phase) {
    case PointerPhase::Down: {
      // A second Down for an id still held ends the old press without a click, so the earlier
      // button does not stay pressed.
      if (auto it = _pressed.find(event.id); it != _pressed.end()) {
        if (Button* old = it->second.button.Get()) old->PointerUp();
        _pressed.erase(it);
      }
      PointerState state;
      state.start = state.last = event.position;
      if (scene != nullptr)
        if (Graphic* hit = Raycast(*scene, event.position)) {
          // One press can hold both a button and a scroll view, as with a button inside a list;
          // the distance moved later decides between click and scroll.
          if (Button* button = ButtonFor(*hit)) {
            state.button = ObjectRef<Button>(button);
            button->PointerDown();
          }
          if (ScrollView* scroll = ScrollViewFor(*hit))
            state.scroll = ObjectRef<ScrollView>(scroll);
        }
      // Stored even when nothing was hit, so IsDown reports the pointer as held.
      _pressed[event.id] = state;
      break;
    }
    case PointerPhase::Move: {
      auto it = _pressed.find(event.id);
      if (it == _pressed.end()) break;
      PointerState& state = it->second;
      ScrollView* scroll = state.scroll.Get();
      // Without a scroll view there is no drag, so a pointer may leave its button and still click
      // it after coming back.
      if (scroll == nullptr) break;
      // Measured from the start of the press, and a drag stays a drag even if the pointer returns.
      if (!state.dragging && (event.position - state.start).Length() >= kDragThreshold) {
        state.dragging = true;
        // The press became a drag: the button it started on gets no click.
        if (Button* button = state.button.Get()) button->PointerUp();
        state.button.Reset();
      }
      if (state.dragging) {
        const auto* rect = scroll->GetComponent<RectTransform>();
        const Canvas* canvas = rect != nullptr ? rect->GetCanvas() : nullptr;
        const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
        // Moving up 30 pixels at a canvas scale of 1.5 scrolls by +20 layout units.
        scroll->ScrollBy((state.last.y - event.position.y) / (scale > 0 ? scale : 1.0f));
      }
      // Updated before the threshold is reached too, so the list does not jump when a drag begins:
      // from 100 through 110 to 113, the first scroll covers 3 pixels, not 13.
      state.last = event.position;
      break;
    }
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      auto it = _pressed.find(event.id);
      if (it == _pressed.end()) break;
      // Copied because the erase destroys the entry. Erasing first means the pointer no longer
      // counts as held while the button's handlers run.
      const PointerState state = it->second;
      _pressed.erase(it);
      Button* button = state.button.Get();
      if (button == nullptr) break;
      button->PointerUp();
      if (event.phase == PointerPhase::Cancel || scene == nullptr || state.dragging) break;
      // A click needs the release to land on the same button, so the point is tested again after
      // PointerUp.
      Graphic* hit = Raycast(*scene, event.position);
      if (hit != nullptr && ButtonFor(*hit) == button) button->Click();
      break;
    }
  }
}

// Both events are handled in one Process call, in this order.
void InputSystem::Tap(Vector2 screen, int pointerId) {
  Press(screen, pointerId);
  Release(screen, pointerId);
}

void InputSystem::PressKey(Key key, std::string name) {
  Push(KeyEvent{key, true, false, false, false, false, name});
  Push(KeyEvent{key, false, false, false, false, false, std::move(name)});
}

// `screen` is written only when the result is true. A UI rectangle takes precedence over the
// camera's view of the object.
bool InputSystem::ScreenPointOf(const Scene& scene, std::string_view name, Vector2& screen) {
  SceneObject* object = scene.FindByName(name);
  if (object == nullptr) return false;
  if (auto* rect = object->GetComponent<RectTransform>()) {
    screen = rect->ScreenCenter();
    return true;
  }
  Camera* camera = Camera::Main(scene);
  if (camera == nullptr) return false;
  const Vector2 p = camera->WorldToScreenPoint(object->GetTransform().Position());
  // The camera's y grows upward, so it is flipped: 100 on a screen 960 high becomes 860.
  screen = Vector2{p.x, camera->View().screenHeight - p.y};
  return true;
}

// True means only that a point was found and the tap queued; what it hits is decided in Process,
// where another graphic may lie on top.
bool InputSystem::TapObject(const Scene& scene, std::string_view name, int pointerId) {
  Vector2 point;
  if (!ScreenPointOf(scene, name, point)) return false;
  Tap(point, pointerId);
  return true;
}

}  // namespace sumfire::engine::ui
