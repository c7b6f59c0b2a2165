/*
 * Turns key events into answer button presses or a typed entry while the behaviour is enabled.
 * Each event goes through HandleKey, which drops keys the scheme does not use and then either
 * changes the entry or ends in Press. The entry lives in the view and not here, so it is read
 * afresh on each key and written through SetTyped. A button number is a position in the scheme's
 * key list and in the view's answer list alike.
 */
#include "formulas/input/answer_field_keyboard.hpp"

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "formulas/input/math_input_field_view.hpp"

namespace sumfire {

using engine::ui::Key;

namespace {

// Relies on Digit0 to Digit9 being consecutive in Key; other keys give -1.
int DigitOf(Key key) {
  const int offset = static_cast<int>(key) - static_cast<int>(Key::Digit0);
  return offset >= 0 && offset <= 9 ? offset : -1;
}

Key DigitKey(int digit) {
  return static_cast<Key>(static_cast<int>(Key::Digit0) + digit);
}

}  // namespace

AnswerKeyScheme AnswerKeyScheme::SingleField() {
  return {{DigitKey(1), DigitKey(2), DigitKey(3), DigitKey(4)}, {"1", "2", "3", "4"}, true};
}

AnswerKeyScheme AnswerKeyScheme::FirstField() {
  return {{DigitKey(1), DigitKey(2), DigitKey(3), DigitKey(4)}, {"1", "2", "3", "4"}, false};
}

AnswerKeyScheme AnswerKeyScheme::SecondField() {
  return {{DigitKey(7), DigitKey(8), DigitKey(9), DigitKey(0)}, {"7", "8", "9", "0"}, false};
}

void AnswerFieldKeyboard::SetScheme(AnswerKeyScheme scheme) {
  _scheme = std::move(scheme);
  // An entry begun under the old scheme would be continued by the new keys, so it is dropped.
  SetTyped({});
  if (auto* view = _view.Get(); view && view->KeyHintsShown()) view->SetKeyHints(_scheme.hints);
}

void AnswerFieldKeyboard::OnEnabled() {
  auto* app = App();
  auto* input = app ? app->Service<engine::ui::InputSystem>() : nullptr;
  if (input == nullptr) return;
  _keys = input->KeyPressed().Subscribe(
      engine::Lifetime::Of(*this), [this](const engine::ui::KeyEvent& key) { HandleKey(key); });
}

void AnswerFieldKeyboard::OnDisabled() {
  _keys.Reset();
  SetTyped({});
}

std::string AnswerFieldKeyboard::TypedEntry() const {
  auto* view = _view.Get();
  return view ? view->TypedEntry() : std::string();
}

int AnswerFieldKeyboard::ButtonOfKey(Key key) const {
  for (std::size_t i = 0; i < _scheme.buttonKeys.size(); ++i)
    if (_scheme.buttonKeys[i] == key) return static_cast<int>(i);
  return -1;
}

int AnswerFieldKeyboard::ButtonOfAnswer(const std::string& text) const {
  auto* view = _view.Get();
  // An empty entry matches no answer, so Enter with nothing typed presses nothing.
  if (view == nullptr || text.empty()) return -1;
  const auto& answers = view->AnswerList();
  for (std::size_t i = 0; i < answers.size(); ++i)
    if (engine::ToText(answers[i]) == text) return static_cast<int>(i);
  return -1;
}

bool AnswerFieldKeyboard::IsAnswerPrefix(const std::string& text) const {
  auto* view = _view.Get();
  if (view == nullptr) return false;
  for (float answer : view->AnswerList())
    if (engine::ToText(answer).starts_with(text)) return true;
  return false;
}

void AnswerFieldKeyboard::SetTyped(const std::string& typed) {
  if (auto* view = _view.Get()) view->SetTypedEntry(typed);
}

bool AnswerFieldKeyboard::Press(int button) {
  // Cleared first, so the entry is gone by the time the press is handled. A button of -1 only
  // clears it and gives false.
  SetTyped({});
  auto* view = _view.Get();
  return view != nullptr && button >= 0 && view->PressButton(static_cast<std::size_t>(button));
}

bool AnswerFieldKeyboard::HandleKey(const engine::ui::KeyEvent& key) {
  auto* view = _view.Get();
  if (view == nullptr || !key.down || key.repeat || key.ctrl || key.alt) return false;
  const int buttonKey = ButtonOfKey(key.key);
  const int digit = DigitOf(key.key);
  const bool relevant = buttonKey >= 0 || (_scheme.typesDigits &&
                                           (digit >= 0 || key.key == Key::Enter ||
                                            key.key == Key::Backspace || key.key == Key::Escape));
  if (!relevant) return false;
  if (!view->KeyHintsShown()) view->SetKeyHints(_scheme.hints);

  // Without typing only button keys pass the test above, so buttonKey is a valid button here.
  if (!_scheme.typesDigits) return Press(buttonKey);
  const std::string current = view->TypedEntry();
  if (digit >= 0) {
    const std::string typed = current + static_cast<char>('0' + digit);
    // With answers 12, 15, 7 and 3, key 1 makes the entry 1 and waits, key 2 starts no answer and
    // presses the second button at once, and key 3 after the 1 is ignored.
    if (IsAnswerPrefix(typed)) {
      SetTyped(typed);
      return true;
    }
    if (current.empty() && buttonKey >= 0) return Press(buttonKey);
    return true;  // no answer starts like this: the digit is not taken
  }
  switch (key.key) {
    case Key::Enter: {
      // A whole answer goes before a button key: with the same answers, 3 then Enter presses the
      // fourth button, which reads 3, and not the third.
      if (const int button = ButtonOfAnswer(current); button >= 0) return Press(button);
      if (current.size() == 1) return Press(ButtonOfKey(DigitKey(current[0] - '0')));
      return true;
    }
    case Key::Backspace:
      if (!current.empty()) SetTyped(current.substr(0, current.size() - 1));
      return true;
    case Key::Escape:
      if (current.empty()) return false;  // leaves Escape to the scene (back, pause)
      SetTyped({});
      return true;
    default:
      return false;
  }
}

}  // namespace sumfire
