/*
 * Tests the field on screen: a scene with a canvas is built, its view is linked to the model, and
 * the results are read from texts, buttons and pictures. Tests act on the model or send keys and
 * taps, then run some frames before they look, because the view changes over time. Each frame
 * moves both the application and the game clock. Content, language, analytics and the shared
 * random generator belong to the whole process, so set-up prepares them for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "formulas/input/math_input_field_layout.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "formulas/input/math_input_field_view.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/session_settings.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "localization/localization_system.hpp"
#include "services/analytics/analytics.hpp"
#include "test_support.hpp"

namespace sumfire {
namespace {

using testing::Question;

// Owns the application, the clock and the model. The view and the keyboard belong to the loaded
// scene, so these pointers are valid only until another scene replaces it.
class FieldViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    localization::Localization::Reset();
    services::AnalyticsService::Instance().SetSinks(
        {std::make_shared<services::CapturingAnalytics>()});
    // The place of the right answer is drawn at random. A fixed seed gives the same places on each
    // run.
    engine::Random::SeedShared(3);
    clock = MakeModel<TimekeeperModel>();
    model = MakeModel<MathInputFieldModel>(clock, nullptr, 1001);
  }
  void TearDown() override {
    app.Scenes().Register("Empty", [](engine::Scene&) {});
    // An empty scene takes the view away before the model is destroyed, and one frame lets the
    // change finish.
    app.LoadScene("Empty");
    Run(1);
    // A test may have destroyed and released the model itself, which leaves the pointer null.
    if (model) DestroyNow(*model);
    services::AnalyticsService::Instance().ResetSinks();
    localization::Localization::Reset();
  }
  // One call may not finish the job, so a second follows only if the model is not yet destroyed.
  static void DestroyNow(BaseModel& m) {
    m.Destroy();
    if (!m.IsDestroyed()) m.Destroy();
  }
  // A canvas holding the field (or a field with the given set-up), linked to the model.
  void Build(std::optional<MathInputFieldView::Setup> setup = std::nullopt,
             std::optional<AnswerKeyScheme> keys = std::nullopt) {
    // The set-up and the keys are captured by value because the scene list keeps this function
    // after Build has returned.
    app.Scenes().Register("Field", [this, setup, keys](engine::Scene& scene) {
      engine::SceneObject& canvas = scene.CreateObject("Canvas");
      canvas.AddComponent<engine::ui::RectTransform>();
      canvas.AddComponent<engine::ui::Canvas>(engine::Vector2{1080, 1920}, 0.5f);
      if (setup) {
        engine::SceneObject& o = canvas.CreateChild("Bare");
        o.AddComponent<engine::ui::RectTransform>();
        view = &o.AddComponent<MathInputFieldView>(*setup);
      } else {
        auto built = MathInputFieldLayout::Build(canvas, keys ? &*keys : nullptr);
        view = built.view;
        keyboard = built.keyboard;
      }
    });
    app.LoadScene("Field");
    // Has to come after loading, as the function above sets view while the scene is built.
    Controller::Link(*model, *view);
    // One second of frames, so that movement started by the build or the link can settle before a
    // test looks.
    Run(60);
  }
  void Run(int frames) {
    // The application drives the scene and the clock drives the model. Without the clock an error
    // would never count down; without the application the view would stand still.
    for (int i = 0; i < frames; ++i) {
      app.Advance(1.0 / 60);
      clock->FrameTick(1.0f / 60);
    }
  }
  // The name must belong to an object in the active scene that carries a Text, because the result
  // is used without a check.
  std::string Find(const char* name) const {
    return app.ActiveScene()->FindByName(name)->GetComponent<engine::ui::Text>()->GetText();
  }

  engine::Application app;
  // Declared after app, which it is built from, so it is also destroyed before it.
  engine::present::Presentation presentation{app};
  std::shared_ptr<TimekeeperModel> clock;
  std::shared_ptr<MathInputFieldModel> model;
  MathInputFieldView* view = nullptr;
  AnswerFieldKeyboard* keyboard = nullptr;
};

TEST_F(FieldViewTest, ShowsTheQuestionAnswersErrorsAndTheCensoredState) {
  Build();
  EXPECT_EQ(Find("Question"), "...");
  model->SetupFieldQuiz(Question(21, "7*3"));
  Run(30);
  // The text is split after \x97 because a hex escape takes in all hex digits that follow, and the
  // 3 would become part of it.
  EXPECT_EQ(Find("Question"),
            "7\xC3\x97"
            "3= ?");
  ASSERT_EQ(view->AnswerList().size(), 3u);
  int shown = 0;
  // There may be more buttons than answers. The two fakes and the right answer need three, and the
  // rest must be switched off.
  for (std::size_t i = 0; i < view->ButtonCount(); ++i)
    shown += view->InputButton(i)->Object().ActiveSelf() ? 1 : 0;
  EXPECT_EQ(shown, 3);
  EXPECT_NE(std::find(view->AnswerList().begin(), view->AnswerList().end(), 21.0f),
            view->AnswerList().end());

  // The right answer's place is drawn anew for each question: all places occur.
  std::set<std::size_t> places;
  // The answers are in place as soon as the question is set, so no frames are needed. With an even
  // draw, 40 questions would miss one of three places less than once in a million runs.
  for (int q = 0; q < 40; ++q) {
    model->SetupFieldQuiz(Question(21, "7*3"));
    const auto& answers = view->AnswerList();
    // The distance from the start is the place in the list. A missing answer would give 3, a
    // fourth place, and fail the count below.
    places.insert(std::find(answers.begin(), answers.end(), 21.0f) - answers.begin());
  }
  EXPECT_EQ(places.size(), 3u);

  model->CauseError(localization::LocalizedString("Wait"), 2.0f);
  Run(20);
  EXPECT_TRUE(app.ActiveScene()->FindByName("ErrorHolder")->ActiveSelf());
  // After 20 frames about 1.67 s of the 2 s are left, so the text rounds the remaining time up.
  EXPECT_EQ(Find("ErrorText"), "Wait [2]");
  EXPECT_FALSE(view->InputButton(0)->IsInteractable());
  // Together with the 20 frames above this makes 150 frames or 2.5 s, which is past the end of the
  // error.
  Run(130);
  EXPECT_FALSE(app.ActiveScene()->FindByName("ErrorHolder")->ActiveSelf());
  EXPECT_TRUE(view->InputButton(0)->IsInteractable());

  view->SetCensoredState(true);
  EXPECT_TRUE(view->AnswerList().empty());
  // The model kept its question all along, so lifting the censoring brings the answers back
  // without a new one.
  view->SetCensoredState(false);
  EXPECT_EQ(view->AnswerList().size(), 3u);
}

TEST_F(FieldViewTest, KeysPressButtonsOrTypeTheAnswer) {
  using engine::ui::Key;
  struct Case {
    const char* name;
    AnswerKeyScheme scheme;
    float answer;       // the only answer on the buttons (no fake answers)
    std::string keys;   // digits, 'E' Enter, 'B' Backspace, 'X' Escape
    int answered;       // answers submitted
    std::string typed;  // left in the entry
    bool hints = true;  // the keys are shown on the buttons
  };
  // A digit is both a button key and a possible first digit, and the answers on show decide. With
  // 7 on the button nothing starts with 1, so 1 presses at once; with 12 it waits for a 2 or for
  // Enter. In "2X5" Escape clears the 2, and 5 is not taken because 25 does not start with it.
  const Case cases[] = {
      {"a button key that starts no answer presses at once", AnswerKeyScheme::SingleField(), 7, "1",
       1, ""},
      {"a digit that starts an answer waits", AnswerKeyScheme::SingleField(), 12, "1", 0, "1"},
      {"Enter after a lone button key presses it", AnswerKeyScheme::SingleField(), 12, "1E", 1, ""},
      {"the typed answer and Enter submit", AnswerKeyScheme::SingleField(), 12, "12E", 1, ""},
      {"a digit that fits no answer is not taken", AnswerKeyScheme::SingleField(), 12, "13", 0,
       "1"},
      {"Backspace edits", AnswerKeyScheme::SingleField(), 12, "1B", 0, ""},
      {"Escape clears", AnswerKeyScheme::SingleField(), 25, "2X5", 0, ""},
      {"the key of a hidden button does nothing", AnswerKeyScheme::SingleField(), 7, "3E", 0, ""},
      {"the second scheme presses with 7", AnswerKeyScheme::SecondField(), 12, "7", 1, ""},
      {"the second scheme does not type", AnswerKeyScheme::SecondField(), 12, "12E", 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DestroyNow(*model);  // a fresh field for each case (a model keeps its link)
    model = MakeModel<MathInputFieldModel>(clock, nullptr, 1001);
    // With no fakes the right answer is alone on the first button, so each accepted press raises
    // the count of correct answers.
    model->SetFakeAnswersAmount(0);
    Build(std::nullopt, c.scheme);
    ASSERT_NE(keyboard, nullptr);
    model->SetupFieldQuiz(Question(c.answer));
    Run(30);
    const auto before = model->InputInfoData().TotalCorrectAnswers;
    for (char k : c.keys) {
      // Digits are reached by counting up from Digit0, which relies on the ten digit keys
      // following one another in the enum.
      const Key key = k == 'E'   ? Key::Enter
                      : k == 'B' ? Key::Backspace
                      : k == 'X' ? Key::Escape
                                 : static_cast<Key>(static_cast<int>(Key::Digit0) + (k - '0'));
      // All keys of a case arrive before the next frame, so they must take effect one by one and
      // in order.
      presentation.Input().PressKey(key);
    }
    Run(1);
    EXPECT_EQ(model->InputInfoData().TotalCorrectAnswers - before, c.answered);
    EXPECT_EQ(c.answered ? std::string() : view->TypedEntry(), c.typed);
    // The hints stay once a key of the field's own scheme was used, as with 7 in the second
    // scheme. Keys 1, 2 and Enter are foreign to that scheme and hide them.
    EXPECT_EQ(view->KeyHintsShown(), c.hints);  // keys of no scheme are left alone
    model->EmptyQuiz();
  }
}

TEST_F(FieldViewTest, AnAnswerShowsItsMarkOverItsButtonForAMoment) {
  Build();
  EXPECT_EQ(view->AnswerFeedback(), nullptr);
  auto pictureOf = [](engine::SceneObject* o) {
    return o->GetComponent<engine::ui::Image>()->Picture()->Path();
  };
  auto pressAnswer = [this](bool right) {
    model->SetupFieldQuiz(Question(21, "7*3"));
    Run(30);
    const auto& answers = view->AnswerList();
    for (std::size_t i = 0; i < answers.size(); ++i) {
      // Picks the button holding 21 when right is true, and the first fake otherwise.
      if ((answers[i] == 21.0f) == right) {
        EXPECT_TRUE(view->PressButton(i));
        return answers[i];
      }
    }
    // ASSERT macros return without a value and cannot be used in a function that returns a number,
    // so the failure is added by hand.
    ADD_FAILURE() << "no such answer on the buttons";
    return 0.0f;
  };
  const float right = pressAnswer(true);
  engine::SceneObject* feedback = view->AnswerFeedback();
  ASSERT_NE(feedback, nullptr);
  EXPECT_TRUE(feedback->ActiveSelf());
  EXPECT_EQ(pictureOf(feedback), MathInputFieldView::RIGHT_PICTURE);
  EXPECT_EQ(feedback->GetComponentInChildren<engine::ui::Text>()->GetText(), engine::ToText(right));
  // The mark lies over the button, so it must let taps through to what is below.
  EXPECT_FALSE(feedback->GetComponent<engine::ui::Image>()->RaycastTarget());
  Run(18);  // 0.3 s: gone, within the short feedback time
  EXPECT_FALSE(feedback->ActiveSelf());

  // A wrong answer shakes sideways and comes back to rest over its button; the buttons keep
  // their places (the feedback is outside the row's layout).
  auto buttonX = [this] {
    return view->InputButton(0)->GetComponent<engine::ui::RectTransform>()->AnchoredPosition().x;
  };
  const float firstButtonX = buttonX();
  const float wrong = pressAnswer(false);
  ASSERT_EQ(view->AnswerFeedback(), feedback);  // the same object, reused
  EXPECT_EQ(pictureOf(feedback), MathInputFieldView::WRONG_PICTURE);
  EXPECT_EQ(feedback->GetComponentInChildren<engine::ui::Text>()->GetText(), engine::ToText(wrong));
  auto* rect = feedback->GetComponent<engine::ui::RectTransform>();
  // Read before any frame has run, so the shake has not yet moved the mark from its resting place.
  const float restX = rect->AnchoredPosition().x;
  Run(2);
  EXPECT_NE(rect->AnchoredPosition().x, restX);
  EXPECT_EQ(buttonX(), firstButtonX);
  Run(20);
  EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, restX);
  EXPECT_FALSE(feedback->ActiveSelf());

  // The scene may go while the feedback runs.
  pressAnswer(true);
  app.Scenes().Register("Gone", [](engine::Scene&) {});
  app.LoadScene("Gone");
  // Half a second outlasts the feedback, so an animation still holding the destroyed mark would
  // touch it in these frames.
  Run(30);
}

// Two players on one screen: the second field is the same layout in a holder turned by 180°.
TEST_F(FieldViewTest, ATurnedSecondFieldTakesItsOwnTapsAndKeys) {
  // The fixture cleans up just its own model, so this one is destroyed at the end of the test.
  auto second = MakeModel<MathInputFieldModel>(clock, nullptr, 1001);
  MathInputFieldView* secondView = nullptr;
  app.Scenes().Register("Duel", [&](engine::Scene& scene) {
    engine::SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::RectTransform>();
    canvas.AddComponent<engine::ui::Canvas>(engine::Vector2{1080, 1920}, 0.5f);
    const AnswerKeyScheme first = AnswerKeyScheme::FirstField();
    const AnswerKeyScheme other = AnswerKeyScheme::SecondField();
    engine::SceneObject& bottom = canvas.CreateChild("Player1");
    // Both holders fill the canvas. Turning the upper one by 180 degrees about its centre then
    // moves its field from the lower half to the upper half.
    bottom.AddComponent<engine::ui::RectTransform>().Stretch();
    view = MathInputFieldLayout::Build(bottom, &first, "Field1").view;
    engine::SceneObject& top = canvas.CreateChild("Player2");
    top.AddComponent<engine::ui::RectTransform>().Stretch();
    top.GetTransform().SetLocalEulerAngles({0, 0, 180});
    secondView = MathInputFieldLayout::Build(top, &other, "Field2").view;
  });
  app.LoadScene("Duel");
  Controller::Link(*model, *view);
  Controller::Link(*second, *secondView);
  // With a single right answer per field, any press that gets through counts as correct, so the
  // totals show which field took it.
  model->SetFakeAnswersAmount(0);
  second->SetFakeAnswersAmount(0);
  model->SetupFieldQuiz(Question(3));
  second->SetupFieldQuiz(Question(4));
  Run(60);

  // The turned field's first button is at the top of the screen, on the right.
  engine::Vector2 p1, p2;
  ASSERT_TRUE(presentation.Input().ScreenPointOf(*app.ActiveScene(), "Field1", p1));
  ASSERT_TRUE(presentation.Input().ScreenPointOf(*app.ActiveScene(), "Field2", p2));
  EXPECT_GT(p1.y, 480.0f);  // screen y grows downwards
  EXPECT_LT(p2.y, 480.0f);
  // Taken from the turned button itself, so the tap lands where the button is really drawn.
  const engine::Vector2 button =
      secondView->InputButton(0)->GetComponent<engine::ui::RectTransform>()->ScreenCenter();
  presentation.Input().Tap(button, 2);
  Run(1);
  EXPECT_EQ(second->InputInfoData().TotalCorrectAnswers, 1);
  EXPECT_EQ(model->InputInfoData().TotalCorrectAnswers, 0);

  second->SetupFieldQuiz(Question(4));
  // Both keys come in the same frame. The first field must react to 1 alone and the second to 7
  // alone.
  presentation.Input().PressKey(engine::ui::Key::Digit1);
  presentation.Input().PressKey(engine::ui::Key::Digit7);
  Run(1);
  EXPECT_EQ(model->InputInfoData().TotalCorrectAnswers, 1);
  // One from the tap and one from the key.
  EXPECT_EQ(second->InputInfoData().TotalCorrectAnswers, 2);
  DestroyNow(*second);
}

TEST_F(FieldViewTest, WithoutButtonsTheQuestionKeepsNoFakeAnswersAndLogs) {
  // A default set-up has no buttons, but the model does not know this and still makes its two fake
  // answers.
  MathInputFieldView::Setup bare;
  Build(bare);
  engine::ScopedLogCapture log(true);
  model->SetupFieldQuiz(Question(5, "2+3"));
  Run(2);
  EXPECT_TRUE(
      log->Contains(engine::LogLevel::Error, "MathInputFieldView: 0 Buttons but 2 answers."));
  EXPECT_TRUE(view->AnswerList().empty());
}

TEST_F(FieldViewTest, TheModelAndTheViewMayEachGoFirst) {
  Build();
  model->SetupFieldQuiz(Question(8));
  Run(5);
  // The scene (and the view) go first: the model lives on and still works.
  app.Scenes().Register("Empty", [](engine::Scene&) {});
  app.LoadScene("Empty");
  Run(1);
  // The model still announces questions and errors. Its links to the destroyed view must be gone,
  // or these calls would reach freed objects.
  model->SetupFieldQuiz(Question(9));
  model->CauseError(localization::LocalizedString("x"), 0.1f);
  // The error lasts 0.1 s, which is 6 frames, so ten are enough for the clock to release the lock.
  Run(10);
  EXPECT_FALSE(model->IsLocked());

  // The model goes first: the view is torn down with it.
  auto other = MakeModel<MathInputFieldModel>(clock, nullptr, 5);
  // After the swap the fixture holds a new model, and the one whose view is gone can be destroyed
  // on its own.
  model.swap(other);
  DestroyNow(*other);
  Build();
  model->SetupFieldQuiz(Question(4));
  Run(5);
  DestroyNow(*model);
  // The null pointer tells TearDown that there is no model left to destroy.
  model.reset();
  // These frames run the scene after its model has gone, to show that nothing in it still reaches
  // for the model.
  Run(5);
}

}  // namespace
}  // namespace sumfire
