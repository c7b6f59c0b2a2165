#pragma once
// The game scene running headless with the shipped content, a player saved at a chosen level,
// and a player who taps the answer buttons through the engine's scripted input.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../ui/ui_fixture.hpp"
#include "engine/core/format.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "formulas/input/math_input_field_view.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "gameplay/campaign_scene/game_scene.hpp"
#include "gameplay/campaign_scene/gameplay_state.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"
#include "progression/rewards_processor.hpp"
#include "saveload/storage.hpp"
#include "scenes/scene_flow.hpp"
#include "scenes/scene_globals.hpp"
#include "timeline/timeline.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/powerups/power_ups_usage_popup_model.hpp"
#include "ui/quests/quest_popup_view.hpp"
#include "ui/results/result_popup_views.hpp"
#include "userdata/user_data.hpp"

namespace campaign_scene_test {

using namespace sumfire;
using gameplay::GameplayState;
using gameplay::MathGameView;

class GameSceneFixture : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    engine::Random::SeedShared(5);
    RegisterCommonPopupTemplates();
    RegisterResultPopupTemplates();
    QuestPopupView::RegisterTemplate();
    gameplay::RegisterGameScene(*app);
    app->Scenes().Register(SceneGlobals::MAIN_MENU, [](engine::Scene&) {});
  }
  void TearDown() override {
    UnloadScene();
    UiFixture::TearDown();
  }

  // Saves a player whose current level is `level` (and who lost it `losses` times).
  void SavePlayerAt(int level, int losses = 0,
                    const std::function<void(userdata::UserData&)>& edit = nullptr) {
    auto player =
        std::make_shared<userdata::UserData>(sumfire::progression::RewardsProcessor::Factory());
    auto storage =
        Orlo::SaveLoadSystem::StorageGlobals::CreateStorage({player}, PlayerEnvironment());
    storage->Load();
    if (edit) edit(*player);
    player->LevelsData()->CurrentLevel = level;
    auto record = player->LevelsData()->GetLevelData(level);
    record.LossCount = losses;
    player->LevelsData()->SetLevelData(level, record);
    storage->Save(true);
    Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
  }
  void StartLevel() {
    app->LoadScene(SceneGlobals::GAME);
    Frames(1);
  }

  MathGameView* View() { return ActiveScene().FindComponent<MathGameView>(); }
  gameplay::MathGameModel* Game() { return View() ? View()->GetSceneModel() : nullptr; }
  std::shared_ptr<GameplayState> State() {
    auto* game = Game();
    if (game == nullptr || game->GameStateMachine() == nullptr) return nullptr;
    return std::dynamic_pointer_cast<GameplayState>(game->GameStateMachine()->CurrentGameState());
  }
  userdata::UserData& Player() { return *Game()->GetUserData(); }
  int TimelinePosition() { return State()->GetTimeline()->TimelinePosition(); }
  template <typename E>
  bool CurrentEventIs() {
    auto event = State() ? State()->GetCurrentEvent() : nullptr;
    return event && event->IsActive() && event->EventClass() == Type::Of<E>();
  }

  // The 1-based button showing the right answer (or a wrong one); 0 without a question.
  int ButtonWith(bool right) {
    auto state = State();
    auto* view = ActiveScene().FindComponent<MathInputFieldView>(true);
    if (!state || view == nullptr || !state->GetMathInputFieldModel()->IsDisplayingQuiz()) return 0;
    const float answer = state->GetMathInputFieldModel()->CurrentQuizFormula()->Answer;
    const auto& answers = view->AnswerList();
    for (std::size_t i = 0; i < answers.size(); ++i)
      if ((answers[i] == answer) == right) return static_cast<int>(i) + 1;
    return 0;
  }
  bool Answer(bool right) {
    const int button = ButtonWith(right);
    return button != 0 && presentation->Input().TapObject(
                              ActiveScene(), engine::Format("AnswerButton{0}", button), 0);
  }
  // Taps "continue" on the power-up choice when it is open (no power-up picked).
  bool SkipPowerUps() {
    BasePopupModel* popup = OpenPopup();
    if (popup == nullptr || popup->PopupModelID() != PowerUpsUsagePopupModel::POPUP_ID ||
        popup->PopupState() != BasePopupModel::PopupModelState::Focussed)
      return false;
    return presentation->Input().TapObject(ActiveScene(), "ContinueButton", 0);
  }
  // Plays on: skips the power-up choice and taps the right answer whenever one can be given,
  // until `done` or the time is up.
  template <typename Done>
  bool PlayUntil(Done done, double maxSeconds) {
    for (int frame = 0; frame < static_cast<int>(maxSeconds * 60); ++frame) {
      if (done()) return true;
      SkipPowerUps();
      auto state = State();
      if (state && !state->GetMathInputFieldModel()->IsLocked()) Answer(true);
      Frames(1);
    }
    return done();
  }
  // Waits without answering (past the power-up choice).
  template <typename Done>
  bool WaitUntil(Done done, double maxSeconds) {
    for (int frame = 0; frame < static_cast<int>(maxSeconds * 60); ++frame) {
      if (done()) return true;
      SkipPowerUps();
      Frames(1);
    }
    return done();
  }
  BasePopupModel* OpenPopup() {
    auto* game = Game();
    if (game == nullptr || !game->GetPopupManagerModel()) return nullptr;
    auto open = game->GetPopupManagerModel()->OpenPopups();
    return open.empty() ? nullptr : open.back();
  }
};

}  // namespace campaign_scene_test
