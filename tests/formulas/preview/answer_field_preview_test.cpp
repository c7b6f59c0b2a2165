#include "formulas/preview/answer_field_preview.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/input/math_input_data_tracker.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "formulas/input/math_input_field_view.hpp"
#include "framework/core/session_settings.hpp"
#include "framework/world/entity_tracker.hpp"
#include "localization/localization_system.hpp"
#include "services/analytics/analytics.hpp"

namespace sumfire {
namespace {

using engine::ui::Key;

// The preview scene driven only through the engine's scripted input: taps on the buttons'
// screen positions and key presses, never calls into the field.
class AnswerFieldPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    formulas::FormulaFilesLocator::ClearCache();
    localization::Localization::Reset();
    services::AnalyticsService::Instance().SetSinks({analytics});
    engine::Random::SeedShared(11);
    EntityTracker::Instance().Reset();
    RegisterAnswerFieldPreviewScene(app);
    app.LoadScene(kAnswerFieldPreviewScene);
    Run(90);  // the entry move and the first question's buttons
    preview = app.ActiveScene()->FindComponent<AnswerFieldPreview>();
    view = app.ActiveScene()->FindComponent<MathInputFieldView>(true);
  }
  void TearDown() override {
    app.Scenes().Register("Empty", [](engine::Scene&) {});
    app.LoadScene("Empty");
    Run(1);
    EntityTracker::Instance().Reset();
    services::AnalyticsService::Instance().ResetSinks();
    localization::Localization::Reset();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) app.Advance(1.0 / 60);
  }
  std::string TextOf(const char* object) const {
    auto* found = app.ActiveScene()->FindByName(object);
    return found ? found->GetComponent<engine::ui::Text>()->GetText() : "<none>";
  }
  // The button showing the right answer (or a wrong one), 1-based as in the object names.
  int ButtonWith(bool right) const {
    const float answer = preview->Field()->CurrentQuizFormula()->Answer;
    const auto& answers = view->AnswerList();
    for (std::size_t i = 0; i < answers.size(); ++i)
      if ((answers[i] == answer) == right) return static_cast<int>(i) + 1;
    return 0;
  }
  // Pointer 0 is the mouse; other ids are touch fingers.
  bool Tap(int button, int pointer = 0) {
    return presentation.Input().TapObject(*app.ActiveScene(),
                                          engine::Format("AnswerButton{0}", button), pointer);
  }
  engine::Application app;
  engine::present::Presentation presentation{app};
  std::shared_ptr<services::CapturingAnalytics> analytics =
      std::make_shared<services::CapturingAnalytics>();
  AnswerFieldPreview* preview = nullptr;
  MathInputFieldView* view = nullptr;
};

TEST_F(AnswerFieldPreviewTest, TappingTheButtonsAnswersAndTheStatisticsFollow) {
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(preview->Field()->IsDisplayingQuiz());
  EXPECT_EQ(TextOf("RightAnswers"), "Right: 0");
  EXPECT_EQ(view->AnswerList().size(), 3u);  // the right answer and two fake ones

  ASSERT_TRUE(Tap(ButtonWith(true)));
  Run(1);
  EXPECT_EQ(TextOf("RightAnswers"), "Right: 1");
  EXPECT_EQ(TextOf("Bullets"), "Bullets: 1");
  ASSERT_EQ(preview->Tracker()->DataHistory().size(), 1u);
  EXPECT_TRUE(preview->Tracker()->DataHistory()[0].UserAnswer.has_value());
  EXPECT_EQ(analytics->Count("Answered Equation"), 1u);

  // The next question comes; a wrong tap locks the buttons and shows the counting message.
  Run(40);
  ASSERT_TRUE(preview->Field()->IsDisplayingQuiz());
  ASSERT_TRUE(Tap(ButtonWith(false), 4));  // a finger
  Run(30);
  EXPECT_EQ(TextOf("WrongAnswers"), "Wrong: 1");
  EXPECT_TRUE(app.ActiveScene()->FindByName("ErrorHolder")->ActiveSelf());
  EXPECT_EQ(TextOf("ErrorText"), "Oops! Try again [2]");
  ASSERT_TRUE(preview->Field()->IsDisplayingQuiz());
  Tap(ButtonWith(true));  // locked: the tap does nothing
  Run(1);
  EXPECT_EQ(TextOf("RightAnswers"), "Right: 1");
  Run(100);  // the lock is over
  EXPECT_FALSE(preview->Field()->IsLocked());
  ASSERT_TRUE(Tap(ButtonWith(true)));
  Run(1);
  EXPECT_EQ(TextOf("RightAnswers"), "Right: 2");
}

TEST_F(AnswerFieldPreviewTest, KeysPressTheButtonsAndTypedAnswersSubmitWithEnter) {
  auto& input = presentation.Input();
  const auto digit = [](int d) { return static_cast<Key>(static_cast<int>(Key::Digit0) + d); };
  EXPECT_FALSE(view->KeyHintsShown());

  // A button key whose digit starts no answer presses its button at once; one that does
  // waits for Enter.
  const int right = ButtonWith(true);
  input.PressKey(digit(right));
  Run(1);
  EXPECT_TRUE(view->KeyHintsShown());
  EXPECT_EQ(TextOf("KeyHint"), "1");
  if (!view->TypedEntry().empty()) {
    input.PressKey(Key::Enter);
    Run(1);
  }
  EXPECT_EQ(preview->Field()->InputInfoData().TotalCorrectAnswers +
                preview->Field()->InputInfoData().TotalIncorrectAnswers,
            1);

  // Typing the right answer's digits, with a slip mended by Backspace, then Enter.
  Run(40);
  ASSERT_TRUE(preview->Field()->IsDisplayingQuiz());
  Run(150);  // past any lock
  const int before = preview->Field()->InputInfoData().TotalCorrectAnswers;
  const std::string answer = engine::ToText(preview->Field()->CurrentQuizFormula()->Answer);
  input.PressKey(Key::Escape);
  for (char c : answer) input.PressKey(digit(c - '0'));
  input.PressKey(Key::Backspace);
  input.PressKey(digit(answer.back() - '0'));
  Run(1);
  EXPECT_EQ(view->TypedEntry(), answer);
  EXPECT_NE(TextOf("Question").find("= " + answer), std::string::npos);
  input.PressKey(Key::Enter);
  Run(1);
  EXPECT_EQ(preview->Field()->InputInfoData().TotalCorrectAnswers, before + 1);
  EXPECT_TRUE(view->TypedEntry().empty());
}

}  // namespace
}  // namespace sumfire
