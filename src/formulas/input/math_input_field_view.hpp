#pragma once
// The answer field on screen: the question, one button per answer, the error holder with its
// counting message, and the field's entry move. Taps on a button submit that button's answer
// to the model; the keyboard (AnswerFieldKeyboard) presses the same buttons.

#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mono_base_view.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

class MathInputFieldModel;

class MathInputFieldView : public MonoBaseView {
 public:
  static constexpr float ENTRY_DURATION = 0.8f;
  static constexpr const char* BUTTON_COUNT_ERROR =
      "MathInputFieldView: {0} Buttons but {1} answers.";
  // Pictures of an answer button: normal, and locked after a wrong answer.
  static constexpr const char* BUTTON_PICTURE = "UI/Kit/answer_normal";
  static constexpr const char* BUTTON_LOCKED_PICTURE = "UI/Kit/answer_disabled";
  // The answer just given, shown for a moment over its button: right pops with a check mark,
  // wrong shakes with a cross (so the meaning never rests on green and red alone).
  static constexpr const char* RIGHT_PICTURE = "UI/Kit/answer_right";
  static constexpr const char* WRONG_PICTURE = "UI/Kit/answer_wrong";
  static constexpr float RIGHT_FEEDBACK_SECONDS = 0.25f;
  static constexpr float WRONG_FEEDBACK_SECONDS = 0.3f;

  struct Setup {
    engine::ObjectRef<ui::LocalizedTextDisplay> formulaDisplayText;
    // Left to right; each with a Text child showing its answer.
    std::vector<engine::ObjectRef<engine::ui::Button>> inputButtons;
    engine::ObjectRef<engine::ui::CanvasGroup> errorHolder;
    engine::ObjectRef<ui::LocalizedTextDisplay> errorText;
    // Optional, one per button: the keyboard key shown on the button.
    std::vector<engine::ObjectRef<engine::ui::Text>> keyHints;
  };

  MathInputFieldView() = default;
  explicit MathInputFieldView(Setup setup) : _setup(std::move(setup)) {}
  MathInputFieldView(const MathInputFieldView& other) : MonoBaseView(other), _setup(other._setup) {}

  // While censored the field shows no question (a popup pauses play).
  void SetCensoredState(bool censored);
  bool IsCensored() const { return _isCensored; }

  // The answers on the buttons, left to right (empty when no question is shown).
  const std::vector<float>& AnswerList() const { return _answerList; }
  std::size_t ButtonCount() const { return _setup.inputButtons.size(); }
  engine::ui::Button* InputButton(std::size_t index) const;
  // Presses button `index` as a tap would; false when it is hidden or cannot be pressed.
  bool PressButton(std::size_t index);

  // Keyboard support: the digits typed so far are shown in the question ("7 × 3 = 2"), and
  // the key of each button in its corner once a keyboard was used.
  void SetTypedEntry(const std::string& typed);
  const std::string& TypedEntry() const { return _typed; }
  void SetKeyHints(const std::vector<std::string>& keyNames);
  bool KeyHintsShown() const { return _keyHintsShown; }

  // The model, while linked and alive.
  std::shared_ptr<MathInputFieldModel> Model() const;
  // The feedback of the last answer given through a button; none before the first.
  engine::SceneObject* AnswerFeedback() const { return _feedback.Get(); }

 protected:
  void OnCreated() override;
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void ShowQuiz();
  void ShowEmpty();
  void OnErrorStarted();
  void OnErrorEnded();
  void UpdateErrorText();
  void UpdateLockLook();
  void OnButtonClicked(std::size_t index);
  void ShowAnswerFeedback(std::size_t index, bool correct, float answer);
  std::string QuestionText() const;
  void TypeQuestion(const std::string& text, float duration);
  void StopAllTweens();

  Setup _setup;
  // The button pressed for the answer being submitted, and the feedback shown for it.
  std::size_t _pressedIndex = static_cast<std::size_t>(-1);
  engine::ObjectRef<engine::SceneObject> _feedback;
  std::weak_ptr<MathInputFieldModel> _model;
  bool _isCensored = false;
  bool _keyHintsShown = false;
  std::string _typed;
  std::vector<float> _answerList;
  std::vector<engine::Subscription> _subscriptions;
  std::vector<engine::Subscription> _buttonClicks;
};

}  // namespace sumfire
