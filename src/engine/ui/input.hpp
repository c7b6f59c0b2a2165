#pragma once
// Input of the presentation layer. Backends (the SDL window, headless scripts, tests) push
// events; the input system hands them out in the frame's input step: pointers to the UI
// (press and release on the same button = click; each pointer on its own, so two players can
// tap at once), keys to listeners, window events to the application (focus, pause, screen
// size, quit).
//
// Pointer positions are screen pixels with the origin at the top left, y down. The mouse is
// pointer 0; touch fingers have ids of their own.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace sumfire::engine {
class Application;
class Scene;
}  // namespace sumfire::engine

namespace sumfire::engine::ui {

class Button;
class ScrollView;

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  Vector2 position;
};

enum class Key {
  Unknown,
  Escape,
  Enter,
  Space,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  F11,
  Digit0,  // Digit0 + n for the digit n
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  A,  // A + n for the n-th letter
  Z = A + 25,
};

struct KeyEvent {
  Key key = Key::Unknown;
  bool down = true;
  bool repeat = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  std::string name;  // the backend's name of the key ("Escape", "1", "Keypad 1", ...)
};

struct WindowEvent {
  enum class Kind { FocusLost, FocusGained, Minimized, Restored, Resized, Quit };
  Kind kind = Kind::FocusLost;
  int width = 0;  // Resized: new size in pixels
  int height = 0;
};

// A turn of the mouse wheel over a point (screen pixels): positive `lines` away from the
// player (the list under the pointer shows what lies above).
struct WheelEvent {
  Vector2 position;
  float lines = 0;
};

// Typed text (UTF-8), as the keyboard layout and input method produce it.
struct TextInputEvent {
  std::string text;
};

using InputEvent = std::variant<PointerEvent, KeyEvent, WindowEvent, TextInputEvent, WheelEvent>;

class InputSystem {
 public:
  void Push(InputEvent event) { _queue.push_back(std::move(event)); }
  // Each kind of event is built in place in the queue (moving a whole variant in here made
  // GCC's optimiser warn about the unused alternatives' strings).
  template <typename E>
  void Push(E event) {
    _queue.emplace_back(std::in_place_type<E>, std::move(event));
  }
  std::size_t Pending() const { return _queue.size(); }

  // Handles every queued event (the frame's input step).
  void Process(Application& app);

  Event<const KeyEvent&>& KeyPressed() { return _keyPressed; }
  Event<const KeyEvent&>& KeyReleased() { return _keyReleased; }
  // Typed text, for the text field that has the keyboard.
  Event<const std::string&>& TextEntered() { return _textEntered; }
  // Every pointer event, after the UI has handled it.
  Event<const PointerEvent&>& Pointers() { return _pointers; }

  // Forgets pointers held down (a new scene).
  void Reset() { _pressed.clear(); }
  bool IsDown(int pointerId) const { return _pressed.count(pointerId) != 0; }
  // Pixels a pointer must travel before a press becomes a drag (scroll views).
  static constexpr float kDragThreshold = 12.0f;
  // Layout units a scroll view moves per line of the mouse wheel.
  static constexpr float kWheelStep = 60.0f;

  // --- scripting (headless runs, tests) ------------------------------------------------
  // Press and release at a point in the same frame.
  void Tap(Vector2 screen, int pointerId = 0);
  void Press(Vector2 screen, int pointerId = 0) {
    Push(PointerEvent{pointerId, PointerPhase::Down, screen});
  }
  void Release(Vector2 screen, int pointerId = 0) {
    Push(PointerEvent{pointerId, PointerPhase::Up, screen});
  }
  void MoveTo(Vector2 screen, int pointerId = 0) {
    Push(PointerEvent{pointerId, PointerPhase::Move, screen});
  }
  void PressKey(Key key, std::string name = {});
  void TypeText(std::string text) { Push(TextInputEvent{std::move(text)}); }
  void Wheel(Vector2 screen, float lines) { Push(WheelEvent{screen, lines}); }
  // The screen point of an object of the active scene found by name: the centre of its UI
  // rectangle, or of its world position through the main camera. False when there is no
  // such object.
  static bool ScreenPointOf(const Scene& scene, std::string_view name, Vector2& screen);
  // Taps the object; false when it is not found.
  bool TapObject(const Scene& scene, std::string_view name, int pointerId = 0);

 private:
  void HandlePointer(Scene* scene, const PointerEvent& event);

  std::vector<InputEvent> _queue;
  struct PointerState {
    ObjectRef<Button> button;
    ObjectRef<ScrollView> scroll;
    Vector2 start;
    Vector2 last;
    bool dragging = false;
  };
  std::unordered_map<int, PointerState> _pressed;
  EventSource<const KeyEvent&> _keyPressed;
  EventSource<const KeyEvent&> _keyReleased;
  EventSource<const PointerEvent&> _pointers;
  EventSource<const std::string&> _textEntered;
};

}  // namespace sumfire::engine::ui
