#pragma once
// Keys for one answer field. A scheme names the key of each answer button, left to right,
// and whether digits may also be typed:
// - a typed entry that matches the start of an answer on a button waits for more digits;
//   Enter submits it when it is a whole answer on a button (Backspace edits, Escape clears);
// - any other button key presses its button at once (also Enter after a lone button key).
// The key of each button is shown on it from the first key press on. Two fields on one
// screen take different schemes, and at most one of them types digits.

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/input.hpp"

namespace sumfire {

class MathInputFieldView;

struct AnswerKeyScheme {
  std::vector<engine::ui::Key> buttonKeys;  // left to right
  std::vector<std::string> hints;           // shown on the buttons
  bool typesDigits = false;

  // The one field of a screen: 1 to 4 (top row or keypad) and typed answers.
  static AnswerKeyScheme SingleField();
  // The second field of a shared screen: 7, 8, 9 and 0, no typing.
  static AnswerKeyScheme SecondField();
  // The first field of a shared screen: 1 to 4, no typing.
  static AnswerKeyScheme FirstField();
};

class AnswerFieldKeyboard : public engine::Behaviour {
 public:
  AnswerFieldKeyboard() = default;
  AnswerFieldKeyboard(engine::ObjectRef<MathInputFieldView> view, AnswerKeyScheme scheme)
      : _view(std::move(view)), _scheme(std::move(scheme)) {}
  AnswerFieldKeyboard(const AnswerFieldKeyboard& other)
      : engine::Behaviour(other), _view(other._view), _scheme(other._scheme) {}

  const AnswerKeyScheme& Scheme() const { return _scheme; }
  void SetScheme(AnswerKeyScheme scheme);
  // The digits typed for the current question (kept by the view, so a new question clears it).
  std::string TypedEntry() const;

  // Handles one key press; true when the field used it.
  bool HandleKey(const engine::ui::KeyEvent& key);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  int ButtonOfKey(engine::ui::Key key) const;
  // The button whose answer reads exactly `text`; -1 for none.
  int ButtonOfAnswer(const std::string& text) const;
  bool IsAnswerPrefix(const std::string& text) const;
  void SetTyped(const std::string& typed);
  bool Press(int button);

  engine::ObjectRef<MathInputFieldView> _view;
  AnswerKeyScheme _scheme = AnswerKeyScheme::SingleField();
  engine::Subscription _keys;
};

}  // namespace sumfire
