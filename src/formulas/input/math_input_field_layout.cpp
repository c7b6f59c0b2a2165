/*
 * Builds the field from the outside in: the root panel, the question band, the row of answer
 * buttons and the error message. References to the parts the view drives are gathered in a Setup
 * on the way, so the view is added after them, and the keyboard after the view it acts on. No
 * question is read here; the texts start empty or as a placeholder.
 */
#include "formulas/input/math_input_field_layout.hpp"

#include "engine/core/format.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "formulas/input/math_input_field_view.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::RectTransform;

namespace {

constexpr Color kPanel{0.149f, 0.204f, 0.541f, 0.92f};    // night-500
constexpr Color kQuestionBand{0.09f, 0.125f, 0.353f, 1};  // night-700
constexpr Color kCream{1.0f, 0.965f, 0.847f, 1};
constexpr Color kInk{0.039f, 0.055f, 0.149f, 1};

// Both anchors are the same point, so the element keeps its given size whatever the size of the
// parent.
SceneObject& Element(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                     Vector2 size) {
  SceneObject& o = parent.CreateChild(name);
  o.AddComponent<RectTransform>(anchor, anchor, position, size);
  return o;
}

engine::ui::Text& FilledText(SceneObject& parent, const std::string& name, int fontSize,
                             Color color) {
  SceneObject& o = parent.CreateChild(name);
  o.AddComponent<RectTransform>().Stretch();
  auto& text = o.AddComponent<engine::ui::Text>("", fontSize, color);
  // The text covers its parent, so as a raycast target it would take the taps meant for a button
  // below it.
  text.SetRaycastTarget(false);
  text.SetWrap(false);
  return text;
}

}  // namespace

MathInputFieldLayout::Built MathInputFieldLayout::Build(SceneObject& parent,
                                                        const AnswerKeyScheme* keyScheme,
                                                        const std::string& name) {
  auto& pictures = engine::render::PictureLibrary::Of(parent);
  SceneObject& root = parent.CreateChild(name);
  // The anchors span the parent's bottom edge, so a width of 0 means exactly the parent's width,
  // while the height stays fixed. The pivot at the bottom keeps y 0 on that edge.
  root.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 0},
                                   Vector2{0, FIELD_HEIGHT}, Vector2{0.5f, 0});
  root.AddComponent<engine::ui::Image>(pictures.Load("UI/Kit/panel"), kPanel);

  // The question on its band at the top.
  SceneObject& band = Element(root, "QuestionBand", {0.5f, 1}, {0, -100}, {1000, 150});
  band.AddComponent<engine::ui::Image>(pictures.Load("UI/Kit/panel"), kQuestionBand)
      .SetRaycastTarget(false);
  SceneObject& question = band.CreateChild("Question");
  question.AddComponent<RectTransform>().Stretch();
  auto& questionText = question.AddComponent<engine::ui::Text>("...", 84, kCream);
  questionText.SetRaycastTarget(false);
  questionText.SetWrap(false);
  questionText.SetBold(true);  // questions and answers are set in the bold weight
  auto& questionDisplay = question.AddComponent<ui::LocalizedTextDisplay>();

  // The answer buttons in one row.
  SceneObject& row = Element(root, "AnswerButtons", {0.5f, 0}, {0, 150},
                             {BUTTON_COUNT * (BUTTON_WIDTH + BUTTON_SPACING), BUTTON_HEIGHT});
  auto& layout = row.AddComponent<engine::ui::LayoutGroup>(
      engine::ui::LayoutGroup::Axis::Horizontal, BUTTON_SPACING);
  // The row is 4 × (230 + 22) = 1008 units wide, while four buttons and three gaps take 986, so
  // centring leaves 11 units free at each side.
  layout.SetAlignment(0.5f, 0.5f);
  MathInputFieldView::Setup setup;
  setup.formulaDisplayText = questionDisplay;
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    // Names count from 1 and indices from 0. The zero position is only a start, as the layout
    // group places the buttons.
    SceneObject& b = Element(row, engine::Format("AnswerButton{0}", i + 1), {0.5f, 0.5f}, {0, 0},
                             {BUTTON_WIDTH, BUTTON_HEIGHT});
    b.AddComponent<engine::ui::Image>(pictures.Load(MathInputFieldView::BUTTON_PICTURE));
    auto& button = b.AddComponent<engine::ui::Button>();
    FilledText(b, "Answer", 72, kInk).SetBold(true);
    SceneObject& hint = Element(b, "KeyHint", {0, 1}, {34, -30}, {48, 44});
    auto& hintText = hint.AddComponent<engine::ui::Text>("", 30, kInk);
    hintText.SetRaycastTarget(false);
    // Button and hint are added in the same pass, so an index means the same button in both lists.
    setup.inputButtons.emplace_back(button);
    setup.keyHints.emplace_back(hintText);
  }

  // The error message just above the field, so the question stays readable during the lock.
  SceneObject& holder = Element(root, "ErrorHolder", {0.5f, 1}, {0, 80}, {900, 130});
  auto& group = holder.AddComponent<engine::ui::CanvasGroup>();
  // The message is kept out of raycasts so that it does not catch taps meant for what lies behind
  // it.
  holder.AddComponent<engine::ui::Image>(pictures.Load("UI/Kit/button_negative"))
      .SetRaycastTarget(false);
  auto& errorText = FilledText(holder, "ErrorText", 60, Color::White());
  auto& errorDisplay = errorText.Object().AddComponent<ui::LocalizedTextDisplay>();
  setup.errorHolder = group;
  setup.errorText = errorDisplay;

  Built built;
  built.root = &root;
  built.view = &root.AddComponent<MathInputFieldView>(std::move(setup));
  // The keyboard keeps its own copy of the scheme, so the caller's needs to last only for this
  // call.
  if (keyScheme != nullptr)
    built.keyboard = &root.AddComponent<AnswerFieldKeyboard>(*built.view, *keyScheme);
  return built;
}

}  // namespace sumfire
