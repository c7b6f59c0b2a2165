/*
 * Draws the answer field from its model's events and sends answer taps back to that model. Setup
 * of a question leads to ShowQuiz, which mixes the right answer among the fakes in _answerList; a
 * button's index is also its index in that list. A tap submits the value at that index, and the
 * answer event raised during the submit places the feedback over the same button. Errors and locks
 * follow their own events and leave the answer list alone. Motion runs in tweens, so old ones are
 * stopped before an element is reused or the view goes away.
 */
#include "formulas/input/math_input_field_view.hpp"

#include <cmath>
#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "framework/core/mvc_util.hpp"
#include "localization/localization_system.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

using engine::ui::Tweens;

namespace {

engine::ui::Text* LabelOf(engine::ui::Button* button) {
  return button ? button->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
}

// Stores the literal in the display (so a refresh shows it whole) and types it in over the text
// shown before.
void TypeLiteral(ui::LocalizedTextDisplay* display, const std::string& text, float duration) {
  if (display == nullptr) return;
  auto* label = display->TextComponent();
  // Read before the new literal is stored, because the typing has to start from the old text.
  const std::string before = label ? label->GetText() : std::string();
  display->SetLocalizedString(localization::LocalizedString(text));
  if (label == nullptr) return;
  Tweens::Kill(label);
  label->SetText(before);
  Tweens::Type(*label, display->GetLocalizedStringTranslation(), duration);
}

}  // namespace

// Gives null both when the model is gone and when it is destroyed but still referenced elsewhere,
// so callers test the result before use.
std::shared_ptr<MathInputFieldModel> MathInputFieldView::Model() const {
  auto model = _model.lock();
  return model && !model->IsDestroyed() ? model : nullptr;
}

engine::ui::Button* MathInputFieldView::InputButton(std::size_t index) const {
  return index < _setup.inputButtons.size() ? _setup.inputButtons[index].Get() : nullptr;
}

void MathInputFieldView::OnCreated() {
  MonoBaseView::OnCreated();
  // Hiding the field here after OnViewReady has run would undo its SetActive(true), and nothing
  // later would show it again.
  if (Model()) return;  // linked before its creation hook: already shown
  if (auto* holder = _setup.errorHolder.Get()) holder->Object().SetActive(false);
  for (auto& hint : _setup.keyHints)
    if (auto* text = hint.Get()) text->Object().SetActive(false);
  Object().SetActive(false);
}

// Stores the model before subscribing, since the handlers reach it through Model(). The
// subscriptions are bound to this view's lifetime and are also dropped by hand in OnViewDestroy.
void MathInputFieldView::OnViewReady() {
  auto model = MVCUtil::GetModel<MathInputFieldModel>(*this);
  if (!model) return;
  _model = model;
  const engine::Lifetime life = engine::Lifetime::Of(*this);
  _subscriptions.push_back(model->FormulaToQuizSetupEvent().Subscribe(
      life, [this](const formulas::FormulaCalcResult&, const std::vector<float>&) {
        if (!_isCensored) ShowQuiz();
      }));
  _subscriptions.push_back(
      model->FormulaToQuizRemovedEvent().Subscribe(life, [this] { ShowEmpty(); }));
  _subscriptions.push_back(
      model->ErrorStartedEvent().Subscribe(life, [this] { OnErrorStarted(); }));
  _subscriptions.push_back(model->ErrorTickEvent().Subscribe(life, [this] { UpdateErrorText(); }));
  _subscriptions.push_back(model->ErrorEndedEvent().Subscribe(life, [this] { OnErrorEnded(); }));
  _subscriptions.push_back(model->AnswerGivenEvent().Subscribe(
      life, [this](bool correct, float answer, const MathInputFieldModel::MathInputInfoData&,
                   const formulas::FormulaCalcResult&) {
        // The index is set only while OnButtonClicked is submitting. An answer that reaches the
        // model another way finds -1 here and gets no feedback, as there is no button to place it
        // over.
        if (_pressedIndex != static_cast<std::size_t>(-1))
          ShowAnswerFeedback(_pressedIndex, correct, answer);
      }));
  for (std::size_t i = 0; i < _setup.inputButtons.size(); ++i) {
    if (auto* button = _setup.inputButtons[i].Get())
      _buttonClicks.push_back(button->OnClick().Subscribe(life, [this, i] { OnButtonClicked(i); }));
  }

  // Enters from one own height below its resting place.
  if (auto* rect = GetComponent<engine::ui::RectTransform>()) {
    // The size is scaled to get the height as drawn: 200 units at a scale of 0.5 start the field
    // at y = -100, and it then rises to 0.
    const float height = rect->Size().y * Object().GetTransform().LocalScale().y;
    rect->SetAnchoredPosition({rect->AnchoredPosition().x, -height});
    Tweens::AnchorPosY(*rect, 0.0f, ENTRY_DURATION)->SetEase(engine::tween::Ease::OutCubic);
  }
  Object().SetActive(true);
  // A question or error that began before the subscriptions above raised its event unheard, so the
  // current state is read from the model once.
  if (model->IsDisplayingQuiz() && !_isCensored)
    ShowQuiz();
  else
    ShowEmpty();
  if (model->HasError() || model->IsLocked()) OnErrorStarted();
}

void MathInputFieldView::OnViewDestroy() {
  _subscriptions.clear();
  _buttonClicks.clear();
  _answerList.clear();
  StopAllTweens();
  _model.reset();
}

// Labels are stopped separately from their buttons because the typing tweens run on the Text
// component. The feedback's swing and its delayed hide are tied to its rect; stopping them also
// cancels the hide, so the feedback is hidden here directly.
void MathInputFieldView::StopAllTweens() {
  for (auto& ref : _setup.inputButtons) {
    if (auto* button = ref.Get()) {
      Tweens::KillObject(button->Object());
      if (auto* label = LabelOf(button)) Tweens::Kill(label);
    }
  }
  if (auto* display = _setup.formulaDisplayText.Get())
    if (auto* text = display->TextComponent()) Tweens::Kill(text);
  if (auto* holder = _setup.errorHolder.Get()) Tweens::Kill(holder);
  if (auto* display = _setup.errorText.Get())
    if (auto* text = display->TextComponent()) Tweens::Kill(text);
  if (auto* feedback = _feedback.Get()) {
    Tweens::KillObject(*feedback);
    if (auto* rect = feedback->GetComponent<engine::ui::RectTransform>()) Tweens::Kill(rect);
    feedback->SetActive(false);
  }
}

std::string MathInputFieldView::QuestionText() const {
  auto model = Model();
  if (!model || !model->CurrentQuizFormula()) return "...";
  // "7+5= ?"; a formula written with spaces ("7 + 5") keeps them around the equals sign.
  const std::string formula = model->CurrentQuizFormula()->GetHumanVersionFinalFormulaString();
  // A trailing space counts as not spaced, because it already separates the formula from the sign:
  // "7 + 5 " gets "= " and still reads "7 + 5 = ?". Typed digits take the place of the question
  // mark, so "1" gives "7 + 5 = 1".
  const bool spaced = formula.find(' ') != std::string::npos && !formula.ends_with(' ');
  return formula + (spaced ? " = " : "= ") + (_typed.empty() ? std::string("?") : _typed);
}

void MathInputFieldView::TypeQuestion(const std::string& text, float duration) {
  TypeLiteral(_setup.formulaDisplayText.Get(), text, duration);
}

// Starts the question afresh on each call: typed digits are dropped and the right answer gets a
// new random place. Does nothing when the model shows no quiz.
void MathInputFieldView::ShowQuiz() {
  auto model = Model();
  if (!model || !model->IsDisplayingQuiz()) return;
  _typed.clear();
  std::vector<float> fakes = model->CurrentFakeAnswers();
  const std::size_t buttons = _setup.inputButtons.size();
  // One button must stay free for the right answer. With 4 buttons and 5 fakes the first 3 fakes
  // are kept, making 4 answers. With no buttons the size becomes 0, since 0 - 1 would wrap to a
  // huge unsigned number.
  if (fakes.size() >= buttons) {
    engine::Log::Error(engine::Format(BUTTON_COUNT_ERROR, buttons, fakes.size()));
    fakes.resize(buttons == 0 ? 0 : buttons - 1);
  }
  _answerList = fakes;
  if (buttons > 0) {
    // Three fakes have four gaps, places 0 to 3, where 3 puts the right answer after the last
    // fake.
    const int place = engine::Random::Range(0, static_cast<int>(fakes.size()) + 1);
    _answerList.insert(_answerList.begin() + place, model->CurrentQuizFormula()->Answer);
  } else {
    _answerList.clear();
  }
  TypeQuestion(QuestionText(), 0.2f);

  for (std::size_t i = 0; i < buttons; ++i) {
    auto* button = _setup.inputButtons[i].Get();
    if (button == nullptr) continue;
    engine::SceneObject& object = button->Object();
    const bool show = i < _answerList.size();
    const bool appears = show && !object.ActiveSelf();
    // Only a button whose visibility changes starts again from scale zero. One that stays visible
    // between questions keeps its scale and just has its label retyped.
    if (show != object.ActiveSelf()) {
      object.SetActive(show);
      Tweens::KillObject(object);
      object.GetTransform().SetLocalScale({0, 0, 1});
      Tweens::Scale(object, engine::Vector3{1, 1, 1}, 0.3f)->SetEase(engine::tween::Ease::OutBack);
    }
    if (!show) continue;
    if (auto* label = LabelOf(button)) {
      Tweens::Kill(label);
      label->SetText("");
      // A button that is just appearing waits 0.3 seconds, the length of its scale tween, before
      // its answer is typed. The others start at once.
      Tweens::Type(*label, engine::ToText(_answerList[i]), 0.1f)->SetDelay(appears ? 0.3f : 0.0f);
    }
  }
  UpdateLockLook();
}

void MathInputFieldView::ShowEmpty() {
  // With the list empty, OnButtonClicked rejects every index, so a late click cannot submit an
  // answer from the question that was removed.
  _answerList.clear();
  _typed.clear();
  for (auto& ref : _setup.inputButtons) {
    auto* button = ref.Get();
    if (button == nullptr || !button->Object().ActiveSelf()) continue;
    Tweens::KillObject(button->Object());
    button->Object().SetActive(false);
  }
  if (auto* display = _setup.formulaDisplayText.Get())
    if (auto* text = display->TextComponent()) Tweens::Kill(text);
  TypeQuestion("...", 0.1f);
}

void MathInputFieldView::OnErrorStarted() {
  auto* holder = _setup.errorHolder.Get();
  if (holder != nullptr) {
    if (auto* display = _setup.errorText.Get()) {
      display->SetLocalizedString(localization::LocalizedString(std::string()));
    }
    // Stops a fade-out or pulse left from an earlier error, which would otherwise compete with the
    // new fade for the same alpha.
    Tweens::Kill(holder);
    holder->SetAlpha(0);
    holder->Object().SetActive(true);
    Tweens::Fade(*holder, 1.0f, 0.5f);
    // Starts when the fade-in ends at 0.5 seconds, then swings the alpha between 1 and 0.8 without
    // end. It runs until OnErrorEnded, a new error or StopAllTweens kills it.
    Tweens::Fade(*holder, 0.8f, 0.3f)->SetDelay(0.5f).SetLoops(-1, engine::tween::LoopType::Yoyo);
  }
  UpdateErrorText();
  UpdateLockLook();
}

void MathInputFieldView::OnErrorEnded() {
  if (auto* holder = _setup.errorHolder.Get()) {
    Tweens::Kill(holder);
    // The fade completes 0.4 seconds later, when the holder may already be destroyed, so the
    // callback looks it up through a reference instead of keeping the raw pointer.
    engine::ObjectRef<engine::ui::CanvasGroup> ref(holder);
    Tweens::Fade(*holder, 0.0f, 0.4f)->OnComplete([ref] {
      if (auto* alive = ref.Get()) alive->Object().SetActive(false);
    });
  }
  UpdateLockLook();
}

void MathInputFieldView::UpdateErrorText() {
  auto model = Model();
  auto* display = _setup.errorText.Get();
  if (!model || display == nullptr) return;
  // Rounds up so that a started second still counts: 2.1 seconds left shows 3, and 0.4 shows 1
  // rather than 0.
  const auto seconds = static_cast<std::int32_t>(std::ceil(model->ErrorTimeLeft()));
  const std::string text =
      engine::Format("{0} [{1}]", model->ErrorMessage().Relocalize().GetTranslation(),
                     localization::Localization::Instance().Localize(seconds).GetTranslation());
  TypeLiteral(display, text, 0.25f);
}

// Sets hidden buttons too, so a button shown later already has the right look. Without a live
// model the buttons count as unlocked.
void MathInputFieldView::UpdateLockLook() {
  auto model = Model();
  const bool locked = model && model->IsLocked();
  auto& pictures = engine::render::PictureLibrary::Of(Object());
  for (auto& ref : _setup.inputButtons) {
    auto* button = ref.Get();
    if (button == nullptr) continue;
    button->SetInteractable(!locked);
    if (auto* image = button->GetComponent<engine::ui::Image>())
      image->SetPicture(pictures.Load(locked ? BUTTON_LOCKED_PICTURE : BUTTON_PICTURE));
  }
}

void MathInputFieldView::OnButtonClicked(std::size_t index) {
  auto model = Model();
  if (!model || index >= _answerList.size()) return;
  // Marks the button just for the length of SubmitAnswer, so the answer handler from OnViewReady
  // can tell which one was pressed. This works because that event is raised inside the call; an
  // event raised after the reset would show no feedback.
  _pressedIndex = index;
  model->SubmitAnswer(_answerList[index]);
  _pressedIndex = static_cast<std::size_t>(-1);
}

void MathInputFieldView::ShowAnswerFeedback(std::size_t index, bool correct, float answer) {
  auto* button = InputButton(index);
  auto* buttonRect = button ? button->GetComponent<engine::ui::RectTransform>() : nullptr;
  engine::SceneObject* parent = button ? button->Object().Parent() : nullptr;
  if (buttonRect == nullptr || parent == nullptr) return;
  engine::SceneObject* feedback = _feedback.Get();
  if (feedback == nullptr) {
    // Made once, after the buttons, so it is drawn over them; it never takes a tap.
    feedback = &parent->CreateChild("AnswerFeedback");
    feedback->AddComponent<engine::ui::RectTransform>();
    // Placed by hand over the pressed button, outside the row's layout.
    feedback->AddComponent<engine::ui::LayoutElement>().SetIgnoreLayout(true);
    feedback->AddComponent<engine::ui::Image>().SetRaycastTarget(false);
    engine::SceneObject& labelObject = feedback->CreateChild("AnswerFeedbackLabel");
    labelObject.AddComponent<engine::ui::RectTransform>().Stretch();
    labelObject.AddComponent<engine::ui::Text>().SetRaycastTarget(false);
    _feedback = engine::ObjectRef<engine::SceneObject>(feedback);
  }
  // One feedback object serves every answer, so the previous run is stopped first. Its delayed
  // hide would otherwise switch off the new feedback too early.
  Tweens::KillObject(*feedback);
  auto* rect = feedback->GetComponent<engine::ui::RectTransform>();
  Tweens::Kill(rect);
  // Copying the layout values lands on the button only while the buttons share one parent, because
  // the feedback stays under the parent of the button it was first made for.
  rect->SetAnchorMin(buttonRect->AnchorMin());
  rect->SetAnchorMax(buttonRect->AnchorMax());
  rect->SetPivot(buttonRect->Pivot());
  rect->SetAnchoredPosition(buttonRect->AnchoredPosition());
  rect->SetSizeDelta(buttonRect->SizeDelta());
  // A pop cut off halfway can leave the scale off 1, and the last fade leaves the picture
  // transparent; the scale is reset here and the colour further down.
  feedback->GetTransform().SetLocalScale({1, 1, 1});
  auto* image = feedback->GetComponent<engine::ui::Image>();
  image->SetPicture(
      engine::render::PictureLibrary::Of(Object()).Load(correct ? RIGHT_PICTURE : WRONG_PICTURE));
  image->SetColor(engine::Color::White());
  auto* label = feedback->GetComponentInChildren<engine::ui::Text>(true);
  if (auto* buttonLabel = LabelOf(button); label != nullptr && buttonLabel != nullptr) {
    label->SetFontSize(buttonLabel->FontSize());
    label->SetBold(buttonLabel->Bold());
    label->SetColor(buttonLabel->GetColor());
  }
  // Uses the submitted value instead of the button's label, so it holds whatever that label shows
  // by now.
  if (label != nullptr) label->SetText(engine::ToText(answer));
  feedback->SetActive(true);

  const float seconds = correct ? RIGHT_FEEDBACK_SECONDS : WRONG_FEEDBACK_SECONDS;
  if (correct) {
    Tweens::PunchScale(*feedback, engine::Vector3{0.12f, 0.12f, 0}, seconds, 3, 0.5f);
  } else {
    // Three sideways swings of 8 units that die away.
    const engine::Vector2 rest = rect->AnchoredPosition();
    engine::ObjectRef<engine::SceneObject> shaken(feedback);
    auto phase = std::make_shared<float>(0.0f);
    auto shakenRect = [shaken]() -> engine::ui::RectTransform* {
      auto* object = shaken.Get();
      return object ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
    };
    // The offset is 8 * sin(6π * p) * (1 - p). At p = 1/12 the sine is 1 and the shift is about
    // 7.3 units to the right; at p = 1 it is 0, so the feedback ends at rest. The last callback
    // tells the tween whether the rect still exists.
    Tweens::Float(
        engine::Application::Of(Object()), [phase] { return *phase; },
        [phase, shakenRect, rest](float p) {
          *phase = p;
          if (auto* r = shakenRect())
            r->SetAnchoredPosition(
                {rest.x + 8.0f * std::sin(p * 6.2831853f * 3) * (1 - p), rest.y});
        },
        1.0f, seconds, rect, [shakenRect] { return shakenRect() != nullptr; })
        ->SetEase(engine::tween::Ease::Linear);
  }
  // Fades out over the last third, then hides.
  Tweens::Fade(*image, 0.0f, seconds / 3)->SetDelay(seconds * 2 / 3);
  // For a wrong answer of 0.3 seconds the fade waits 0.2 and lasts 0.1, ending just as the call
  // below hides the object.
  if (label != nullptr) Tweens::Fade(*label, 0.0f, seconds / 3)->SetDelay(seconds * 2 / 3);
  engine::ObjectRef<engine::SceneObject> ref(feedback);
  Tweens::Call(
      engine::Application::Of(Object()), seconds,
      [ref] {
        if (auto* alive = ref.Get()) alive->SetActive(false);
      },
      rect, [ref] { return ref.Get() != nullptr; });
}

// Goes through the button's own click, so an accepted press reaches OnButtonClicked by the same
// event as a tap. The small squeeze is played only after an accepted click.
bool MathInputFieldView::PressButton(std::size_t index) {
  auto* button = InputButton(index);
  if (button == nullptr || !button->IsActiveAndEnabled()) return false;
  if (!button->Click()) return false;
  Tweens::PunchScale(button->Object(), engine::Vector3{-0.06f, -0.06f, 0}, 0.1f, 1, 0);
  return true;
}

void MathInputFieldView::SetTypedEntry(const std::string& typed) {
  // The entry is stored even when no question is visible, but the next ShowQuiz clears it.
  if (_typed == typed) return;
  _typed = typed;
  auto model = Model();
  if (!model || !model->IsDisplayingQuiz() || _isCensored) return;
  auto* display = _setup.formulaDisplayText.Get();
  if (display == nullptr) return;
  // The question may still be typing itself in; left running, that tween would write its older
  // text over the new digits.
  if (auto* text = display->TextComponent()) Tweens::Kill(text, true);
  display->SetLocalizedString(localization::LocalizedString(QuestionText()));
}

// Names are matched to hints by index, and hints without a name are hidden: 3 names for 4 hints
// hide the last one, and an empty list hides them all.
void MathInputFieldView::SetKeyHints(const std::vector<std::string>& keyNames) {
  _keyHintsShown = !keyNames.empty();
  for (std::size_t i = 0; i < _setup.keyHints.size(); ++i) {
    auto* hint = _setup.keyHints[i].Get();
    if (hint == nullptr) continue;
    const bool show = i < keyNames.size();
    hint->Object().SetActive(show);
    if (show) hint->SetText(keyNames[i]);
  }
}

// Changes only what is drawn, as the model keeps its quiz. Lifting the censoring shows that quiz
// again through ShowQuiz, with the answers in a new order. Without a live model the call is
// ignored and the flag stays as it was.
void MathInputFieldView::SetCensoredState(bool censored) {
  if (censored == _isCensored || !Model()) return;
  _isCensored = censored;
  if (censored) {
    ShowEmpty();
    return;
  }
  if (Model()->IsDisplayingQuiz()) ShowQuiz();
}

}  // namespace sumfire
