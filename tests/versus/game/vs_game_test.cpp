// The versus scene running headless with the shipped content: two players answering at once
// with fingers, keys and clicks, the duel to its end, the rematch and the pause.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../ui/ui_fixture.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "formulas/input/math_input_field_view.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"
#include "saveload/storage.hpp"
#include "scenes/scene_flow.hpp"
#include "scenes/scene_globals.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/popups/generic_popup_view.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/settings/settings_popup_model.hpp"
#include "versus/duel/hit_versus_gameplay_manager.hpp"
#include "versus/game/vs_game_scene.hpp"
#include "versus/game/vs_gameplay_state.hpp"

namespace {

using namespace sumfire;
using versus::VsGameplayState;
using versus::VsGameView;

// Loads the real versus scene for each test and offers helpers that look up the current view,
// state and fields on each call, so they stay valid after a scene change.
class VsGameTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // The shared generator is seeded before the scene loads, so whatever the scene draws from it
    // repeats from run to run.
    engine::Random::SeedShared(11);
    RegisterCommonPopupTemplates();
    versus::RegisterVsGameScene(*app);
    app->Scenes().Register(SceneGlobals::MAIN_MENU, [](engine::Scene&) {});
    app->LoadScene(SceneGlobals::VS_GAME);
    Frames(1);
  }
  void TearDown() override {
    // The scene goes while the base fixture is still intact, since its teardown comes after.
    UnloadScene();
    UiFixture::TearDown();
  }

  VsGameView* View() { return ActiveScene().FindComponent<VsGameView>(); }
  // Returns null while the view, its model or the state machine is absent, or when another kind of
  // state is current. `Field` dereferences the result unchecked, so call that only with the game
  // state running.
  std::shared_ptr<VsGameplayState> State() {
    auto* view = View();
    auto* game = view ? view->GetSceneModel() : nullptr;
    if (game == nullptr || game->GameStateMachine() == nullptr) return nullptr;
    return std::dynamic_pointer_cast<VsGameplayState>(game->GameStateMachine()->CurrentGameState());
  }
  MathInputFieldView* FieldView(int player) {
    const auto& parts = View()->GetStateView()->GetParts();
    return (player == 1 ? parts.mathInputFieldViewPlayer : parts.mathInputFieldViewPlayer2).Get();
  }
  std::shared_ptr<MathInputFieldModel> Field(int player) {
    return player == 1 ? State()->Field1() : State()->Field2();
  }
  // Waits until both fields show a question (the opening zoom has ended).
  void WaitForQuestions() {
    // Gives up after 600 frames. The assertion below leaves only this helper, not the calling
    // test, which would carry on after a failure.
    for (int i = 0; i < 600 && !(Field(1)->IsDisplayingQuiz() && Field(2)->IsDisplayingQuiz()); ++i)
      Frames(1);
    ASSERT_TRUE(Field(1)->IsDisplayingQuiz() && Field(2)->IsDisplayingQuiz());
  }
  // The screen point of the button showing the right (or a wrong) answer of a player's field.
  bool ButtonPoint(int player, bool right, engine::Vector2& point) {
    MathInputFieldView* view = FieldView(player);
    auto field = Field(player);
    if (view == nullptr || !field->IsDisplayingQuiz()) return false;
    const float answer = field->CurrentQuizFormula()->Answer;
    // Picks the first button whose match with the answer equals `right`: with answers 7, 12, 9 and
    // 12 correct, true finds index 1 and false finds index 0. The exact float comparison relies on
    // the list holding the very value stored as the answer. If no button fits, `point` stays
    // untouched.
    for (std::size_t i = 0; i < view->AnswerList().size(); ++i)
      if ((view->AnswerList()[i] == answer) == right) {
        point = view->InputButton(i)->GetComponent<engine::ui::RectTransform>()->ScreenCenter();
        return true;
      }
    return false;
  }
  // True means a matching button was found and tapped, not that the field accepted the answer; a
  // locked field is not checked here.
  bool Tap(int player, bool right, int finger = 0) {
    engine::Vector2 point;
    if (!ButtonPoint(player, right, point)) return false;
    presentation->Input().Tap(point, finger);
    return true;
  }
  // Plays on, player 1 answering right whenever the field takes an answer, until `done`.
  template <typename Done>
  bool Player1PlaysUntil(Done done, double seconds) {
    // The condition is tested before each tap, so no further answer is given once it holds, and
    // once more after the last frame, so a result on the final frame still counts.
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (done()) return true;
      if (!Field(1)->IsLocked()) Tap(1, true);
      Frames(1);
    }
    return done();
  }
  BasePopupModel* TopPopup() {
    auto open = View()->GetSceneModel()->GetPopupManagerModel()->OpenPopups();
    return open.empty() ? nullptr : open.back();
  }
};

TEST_F(VsGameTest, BothPlayersGetTheSameQuestionsInTheSameOrder) {
  // Index 0 is player 1 and index 1 is player 2. The handlers are attached before waiting, so the
  // first question of each field is recorded too.
  std::vector<std::string> seen[2];
  engine::Subscription listen[2];
  for (int player = 1; player <= 2; ++player)
    listen[player - 1] = Field(player)->FormulaToQuizSetupEvent().Subscribe(
        [&seen, player](const formulas::FormulaCalcResult& question, const std::vector<float>&) {
          seen[player - 1].push_back(question.FinalFormulaString);
        });
  WaitForQuestions();
  EXPECT_EQ(Field(1)->CurrentQuizFormula()->FinalFormulaString,
            Field(2)->CurrentQuizFormula()->FinalFormulaString);
  // The wrong options must match in order as well, so neither player gets an easier choice.
  EXPECT_EQ(Field(1)->CurrentFakeAnswers(), Field(2)->CurrentFakeAnswers());
  // Player 1 answers three, player 2 one: player 2's next question is player 1's second.
  for (int answered = 0; answered < 3;) {
    // Only a tap that found a button counts, so frames in which the field is locked or between
    // questions merely pass.
    if (!Field(1)->IsLocked() && Field(1)->IsDisplayingQuiz() && Tap(1, true)) ++answered;
    Frames(2);
  }
  ASSERT_TRUE(Tap(2, true));
  Frames(2);
  ASSERT_GE(seen[0].size(), 3u);
  // Exactly two: the first question and the one that followed the single answer. Player 1 being
  // further ahead must not make player 2 skip any.
  ASSERT_EQ(seen[1].size(), 2u);
  EXPECT_EQ(seen[1][0], seen[0][0]);
  EXPECT_EQ(seen[1][1], seen[0][1]);
}

TEST_F(VsGameTest, TwoFingersAnswerBothFieldsInTheSameFrameAndTheTurnedFieldTakesItsTaps) {
  WaitForQuestions();
  int answers[2] = {0, 0};
  bool rightAnswers[2] = {false, false};
  engine::Subscription listen[2];
  for (int player = 1; player <= 2; ++player)
    listen[player - 1] = Field(player)->AnswerGivenEvent().Subscribe(
        [&, player](bool right, float, const MathInputFieldModel::MathInputInfoData&,
                    const formulas::FormulaCalcResult&) {
          ++answers[player - 1];
          rightAnswers[player - 1] = right;
        });
  engine::Vector2 bottom, top;
  // Player 1 a wrong answer, player 2 (on the turned field) the right one: a tap that hit the
  // button across the screen instead would swap the results.
  ASSERT_TRUE(ButtonPoint(1, false, bottom));
  ASSERT_TRUE(ButtonPoint(2, true, top));
  // Both fingers are down before either is lifted, so the two touches overlap and each must keep
  // to the button it started on.
  presentation->Input().Press(bottom, 0);
  presentation->Input().Press(top, 1);
  presentation->Input().Release(bottom, 0);
  presentation->Input().Release(top, 1);
  Frames(1);
  EXPECT_EQ(answers[0], 1);
  EXPECT_EQ(answers[1], 1);
  EXPECT_FALSE(rightAnswers[0]);
  EXPECT_TRUE(rightAnswers[1]);
  // The wrong answer locks only its own field, for one second.
  EXPECT_TRUE(Field(1)->IsLocked());
  EXPECT_FALSE(Field(2)->IsLocked());
  // The lock is checked on both sides of its one second: still on after about 0.9 s, gone after
  // about 1.1 s.
  Seconds(0.9);
  EXPECT_TRUE(Field(1)->IsLocked());
  Seconds(0.2);
  EXPECT_FALSE(Field(1)->IsLocked());
}

TEST_F(VsGameTest, KeysAnswerEachPlayersOwnField) {
  WaitForQuestions();
  int answers[2] = {0, 0};
  engine::Subscription listen[2];
  for (int player = 1; player <= 2; ++player)
    listen[player - 1] = Field(player)->AnswerGivenEvent().Subscribe(
        [&, player](bool, float, const MathInputFieldModel::MathInputInfoData&,
                    const formulas::FormulaCalcResult&) { ++answers[player - 1]; });
  // Whether the chosen answer is right does not matter here; the counters only show which field
  // received the key, digit 1 for player 1 and digit 9 for player 2.
  presentation->Input().PressKey(engine::ui::Key::Digit1);
  Frames(1);
  EXPECT_EQ(answers[0], 1);
  EXPECT_EQ(answers[1], 0);
  presentation->Input().PressKey(engine::ui::Key::Digit9);
  Frames(1);
  EXPECT_EQ(answers[0], 1);
  EXPECT_EQ(answers[1], 1);
}

TEST_F(VsGameTest, PushingTheTargetHomeEndsTheDuelAndRematchStartsAfresh) {
  WaitForQuestions();
  auto state = State();
  // Player 2 never answers, so player 1's right answers alone have to bring up the result popup
  // within 90 s of game time.
  ASSERT_TRUE(Player1PlaysUntil([&] { return state->ResultPopup() != nullptr; }, 90));
  EXPECT_TRUE(state->Player1()->Lives()->IsAlive());
  EXPECT_FALSE(state->Player2()->Lives()->IsAlive());
  auto popup = state->ResultPopup();
  EXPECT_EQ(popup->Title().GetTranslation(), "Player 1 wins!");
  // The winner's colour flashes over the screen first.
  Seconds(1.5);
  auto* popupView = MVCUtil::GetView<GenericPopupView>(*popup);
  ASSERT_NE(popupView, nullptr);
  ASSERT_NE(popupView->PositiveButton(), nullptr);
  presentation->Input().Tap(
      popupView->PositiveButton()->GetComponent<engine::ui::RectTransform>()->ScreenCenter(), 0);
  Frames(1);
  Seconds(2);
  ASSERT_EQ(ActiveScene().Name(), SceneGlobals::VS_GAME);
  auto fresh = State();
  ASSERT_NE(fresh, nullptr);
  // The old state is still held by `state`, so its address cannot be reused and differing pointers
  // prove that the rematch built a new one.
  ASSERT_NE(fresh, state);
  EXPECT_TRUE(fresh->Player1()->Lives()->IsAlive());
  EXPECT_TRUE(fresh->Player2()->Lives()->IsAlive());
  // Progress at half of the goal means the target is back in the middle, for example 4 of 8.
  EXPECT_EQ(fresh->Duel()->GameProgress() * 2, fresh->Duel()->GoalProgress());
  EXPECT_EQ(fresh->ResultPopup(), nullptr);
}

TEST_F(VsGameTest, EscapeOpensTheSettingsWhichPauseAndHideBothQuestions) {
  WaitForQuestions();
  presentation->Input().PressKey(engine::ui::Key::Escape);
  Seconds(0.5);
  ASSERT_NE(TopPopup(), nullptr);
  EXPECT_EQ(TopPopup()->PopupModelID(), SettingsPopupModel::POPUP_ID);
  EXPECT_TRUE(State()->Timekeeper()->Paused());
  EXPECT_TRUE(FieldView(1)->IsCensored());
  EXPECT_TRUE(FieldView(2)->IsCensored());
  // The settings offer the way back to the menu.
  engine::Vector2 point;
  // The lookup succeeds only if a button of that name is found in the scene; the point itself is
  // not used.
  EXPECT_TRUE(engine::ui::InputSystem::ScreenPointOf(ActiveScene(), "MainMenuButton", point));
  EXPECT_TRUE(engine::ui::InputSystem::ScreenPointOf(ActiveScene(), "RestartButton", point));
  // The same key closes the popup again, and both the pause and the covered questions must be
  // undone with it.
  presentation->Input().PressKey(engine::ui::Key::Escape);
  Seconds(0.5);
  EXPECT_EQ(TopPopup(), nullptr);
  EXPECT_FALSE(State()->Timekeeper()->Paused());
  EXPECT_FALSE(FieldView(1)->IsCensored());
  EXPECT_FALSE(FieldView(2)->IsCensored());
}

}  // namespace

namespace {

TEST_F(VsGameTest, TheSceneMayGoDuringTheOpeningZoom) {
  // Few enough frames that the zoom is still running, which the next assertion confirms before the
  // scene is replaced.
  Frames(10);
  ASSERT_TRUE(View()->GetStateView()->IsCameraAnimating());
  app->Scenes().Register("Elsewhere", [](engine::Scene&) {});
  app->LoadScene("Elsewhere");
  // Running on after the switch gives any animation step or callback left over from the old scene
  // time to fire against objects that no longer exist.
  Seconds(2.5);
  EXPECT_EQ(ActiveScene().Name(), "Elsewhere");
}

}  // namespace
