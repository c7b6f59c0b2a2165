#include "autoplay/answerer.hpp"

#include <string_view>

#include "autoplay/autoplay.hpp"
#include "autoplay/driver.hpp"
#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/graphic.hpp"
#include "formulas/expression_evaluator.hpp"

namespace sumfire::autoplay {

std::string QuestionOnly(std::string text) {
  const std::size_t equals = text.rfind('=');
  if (equals != std::string::npos) text.resize(equals);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::string spaced;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest(text.data() + i, text.size() - i);
    for (std::string_view op : {"\u00D7", "\u00F7", "+", "-", "\u2212"}) {
      if (!rest.starts_with(op)) continue;
      // Binary operators get one space on each side; a leading minus stays a sign.
      if (!spaced.empty() && spaced.back() != '(' && spaced.back() != ' ') {
        while (!spaced.empty() && spaced.back() == ' ') spaced.pop_back();
        spaced += " ";
        spaced += op;
        spaced += " ";
        i += op.size() - 1;
        goto next;
      }
    }
    if (text[i] != ' ' || (!spaced.empty() && spaced.back() != ' ')) spaced += text[i];
  next:;
  }
  while (!spaced.empty() && spaced.back() == ' ') spaced.pop_back();
  return spaced;
}

void Answerer::Reset() {
  right = wrong = 0;
  questions.clear();
  _answered.clear();
  _lastShown.clear();
  _pending.reset();
}

void Answerer::Commit(Driver& driver, Finger& finger) {
  if (!_pending) return;
  if (finger.taps != _pendingTaps) {
    (_pending->right ? right : wrong) += 1;
    questions.push_back(_pending->question);
    _answered = _pending->shown;
    _answeredAt = driver.Now();
    _pending.reset();
  } else if (finger.Wanted().empty()) {
    _pending.reset();  // dropped: decide again
  }
}

void Answerer::Step(Driver& driver, Finger& finger, double accuracy) {
  engine::Scene* scene = driver.app.ActiveScene();
  if (scene == nullptr) return;
  engine::ui::Text* label = TextOf(*scene, _row.question);
  const std::string text = label != nullptr ? label->PlainText() : std::string();
  if (text.empty() || text.back() != '?') {
    _answered.clear();  // the field moved on: the next "?" is a new question
    return;
  }
  std::vector<const UiButton*> buttons;
  std::string shown = text;
  for (const UiButton& button : driver.state.buttons)
    if (button.name.starts_with(_row.buttonPrefix) && button.interactable) {
      if (button.text.empty()) return;  // still being filled in
      buttons.push_back(&button);
      shown += "|" + button.text;
    }
  if (buttons.empty()) {
    _answered.clear();  // locked after an answer
    return;
  }
  // The answers are typed in a letter at a time: a tap planned on a half-typed "2" of "20"
  // is dropped when the text changes, and the new plan waits out a second delay while the
  // first enemy comes on. Plan only on a row that stayed the same since the last look.
  const bool settled = shown == _lastShown;
  _lastShown = shown;
  if (!settled) return;
  // The same question with the same answers is answered again only after a while (a wrong
  // answer that left the field as it was).
  if (shown == _answered && driver.Now() - _answeredAt < kSameQuestionSeconds) return;
  if (_pending || !finger.Wanted().empty()) return;
  const std::string answer = AnswerOf(text);
  const UiButton* rightButton = nullptr;
  std::vector<const UiButton*> wrongButtons;
  for (const UiButton* button : buttons) {
    if (rightButton == nullptr && !answer.empty() && Trimmed(button->text) == answer)
      rightButton = button;
    else
      wrongButtons.push_back(button);
  }
  const bool wantRight = finger.random.Unit() < accuracy;
  const UiButton* choice = nullptr;
  if (rightButton == nullptr && !answer.empty()) return;  // the right answer is still typed in
  if ((wantRight || wrongButtons.empty()) && rightButton != nullptr)
    choice = rightButton;
  else if (!wrongButtons.empty())
    choice = wrongButtons[finger.random.Below(static_cast<int>(wrongButtons.size()))];
  if (choice == nullptr) return;
  _pending = Pending{choice == rightButton, QuestionOnly(text), shown};
  _pendingTaps = finger.taps;
  finger.Want(driver, choice->name, choice->text);
}

void Answerer::Commit(Driver& driver) {
  Commit(driver, driver.hand);
}

void Answerer::Step(Driver& driver, double accuracy) {
  Step(driver, driver.hand, accuracy);
}

std::string AnswerOf(const std::string& question) {
  std::string text = question;
  const std::size_t equals = text.rfind('=');
  if (equals == std::string::npos) return {};
  text.resize(equals);
  ReplaceAll(text, "\u00D7", "*");
  ReplaceAll(text, "\u00F7", "/");
  ReplaceAll(text, "\u2212", "-");
  ReplaceAll(text, " ", "");
  const formulas::EvaluationResult result = formulas::ExpressionEvaluator::Evaluate(text);
  if (!result.Ok()) return {};
  return Trimmed(result.IsInteger ? std::to_string(result.IntegerValue)
                                  : engine::ToText(result.AsFloat()));
}

}  // namespace sumfire::autoplay
