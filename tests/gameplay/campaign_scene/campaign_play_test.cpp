// The campaign played through the headless engine: levels are set up from the saved player,
// the level opens behind its camera zoom, and a player taps the answer buttons.

#include <gtest/gtest.h>

#include "data/settings/data_settings.hpp"
#include "engine/ui/input.hpp"
#include "formulas/bullets/math_to_bullets_manager.hpp"
#include "formulas/formula_globals.hpp"
#include "framework/core/session_settings.hpp"
#include "framework/world/camera_model.hpp"
#include "game_scene_support.hpp"
#include "gameplay/campaign/campaign_rank.hpp"
#include "gameplay/campaign/challenger_event.hpp"
#include "gameplay/campaign/intro_gameplay_event.hpp"
#include "gameplay/campaign/level_progress_ui_model.hpp"
#include "gameplay/campaign/power_up_selection_event.hpp"
#include "gameplay/campaign/spawn_mobs_event.hpp"
#include "gameplay/campaign_scene/intro_cinematic_scene.hpp"
#include "gameplay/campaign_scene/level_progress_ui_view.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "progression/rewards_processor.hpp"
#include "ui/popups/generic_popup_model.hpp"

namespace {

using namespace sumfire;
using campaign_scene_test::GameSceneFixture;
using gameplay::ChallengerEvent;
using gameplay::IntroGameplayEvent;
using gameplay::PowerUpSelectionEvent;
using gameplay::SpawnMobsEvent;

// Plays campaign levels through the real scene and checks their timeline, popups, camera, clock
// and saved results. The tests first write a save with SavePlayerAt and then call StartLevel, in
// that order, because the level is set up from the saved player. State then gives the running
// level, which a test keeps so that it can still read the outcome once play is over. PlayUntil
// answers rightly along the way and WaitUntil gives no answers; both step frames until their
// condition holds or the time runs out.
std::vector<std::string> QueuedRewardIDs(userdata::UserData& player) {
  std::vector<std::string> ids;
  for (const auto& reward : player.RewardsProcessor()->GetRewardsToProcess())
    ids.push_back(reward->RewardData().DataID());
  return ids;
}

TEST_F(GameSceneFixture, TheFirstLevelTeachesThenSendsThreeEnemiesAndIsWonByAnswering) {
  // Levels count from zero, so a saved 0 is the first level and 4 is the fifth.
  SavePlayerAt(0);
  StartLevel();
  auto state = State();
  ASSERT_TRUE(state);
  // The seed checked here is 1000 plus the level's index; level 7 further down gives 1007.
  EXPECT_EQ(state->LevelRandomSeed(), 1000);
  EXPECT_EQ(state->EnemiesInLevel(), 3);
  EXPECT_EQ(state->FormulaTier(), formulas::FormulaGlobals::Difficulty::Beginner);
  ASSERT_EQ(state->GetTimeline()->EventSlots().size(), 2u);

  // The timeline waits for the opening zoom.
  Seconds(1.9);
  // Position -1 means that no slot has started. The zoom is still running after 1.9 seconds and is
  // over 0.4 seconds later.
  EXPECT_EQ(TimelinePosition(), -1);
  Seconds(0.4);
  ASSERT_TRUE(CurrentEventIs<IntroGameplayEvent>());
  auto* intro = ActiveScene().FindComponent<gameplay::IntroCinematicScene>(true);
  ASSERT_TRUE(intro);
  EXPECT_TRUE(intro->Object().ActiveInHierarchy());

  // A wrong answer leaves the intro waiting; the first right one loads one bullet and slows
  // play while the tutorial enemy comes. Taps wait for the welcome to be read.
  auto* background = ActiveScene().FindByName("IntroCinematic")->FindChild("Background");
  ASSERT_TRUE(background);
  // ButtonWith returns 0 while no question is shown, so this also waits for the first question to
  // arrive.
  ASSERT_TRUE(WaitUntil([&] { return !background->ActiveSelf() && ButtonWith(false) != 0; }, 5));
  ASSERT_TRUE(Answer(false));
  Frames(2);
  // A wrong answer locks the field for a while, so the next answer has to wait for the lock to
  // end.
  EXPECT_TRUE(state->GetMathInputFieldModel()->IsLocked());
  EXPECT_TRUE(CurrentEventIs<IntroGameplayEvent>());
  ASSERT_TRUE(WaitUntil(
      [&] { return !state->GetMathInputFieldModel()->IsLocked() && ButtonWith(true) != 0; }, 4))
      << "the lock ends";
  ASSERT_TRUE(Answer(true));
  Frames(1);
  EXPECT_EQ(state->Player()->Gun()->BulletsHolder()->BulletAmount(), 1);
  Frames(1);
  auto introEvent = std::dynamic_pointer_cast<IntroGameplayEvent>(state->GetCurrentEvent());
  ASSERT_TRUE(introEvent && introEvent->TutorialEnemy());

  // The ship shoots the tutorial enemy: the intro ends and the wave of three follows.
  ASSERT_TRUE(WaitUntil([&] { return CurrentEventIs<SpawnMobsEvent>(); }, 20));
  EXPECT_FALSE(intro->Object().ActiveInHierarchy());
  EXPECT_FALSE(state->GetLevelProgressUIModel()->IsEmpty());
  // Keeps the highest value seen, since the model may have dropped back by the time the level is
  // over. The condition samples it before asking IsOver, so the last frame counts too.
  float lastProgress = 0.0f;
  ASSERT_TRUE(PlayUntil(
      [&] {
        lastProgress = std::max(lastProgress, state->GetLevelProgressUIModel()->Progress());
        return state->IsOver();
      },
      60));
  // IsOver holds after a defeat as well, so the win is checked on its own.
  ASSERT_TRUE(state->Victory().has_value());
  EXPECT_FLOAT_EQ(lastProgress, 1.0f) << "the kill bar filled";
  EXPECT_EQ(Player().LevelsData()->CurrentLevel, 1);
  EXPECT_EQ(QueuedRewardIDs(Player()),
            (std::vector<std::string>{"currency_level_complete", "first_level_completed_reward"}));
  // Thirty frames are half a second at the 60 frames per second the helpers count with.
  Frames(30);
  EXPECT_TRUE(OpenPopup()) << "the result is shown";
}

TEST_F(GameSceneFixture, TheFifthLevelChoosesAPowerUpSendsFifteenAndEndsWithAChallengerDuel) {
  SavePlayerAt(4);
  StartLevel();
  auto state = State();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->EnemiesInLevel(), 15);
  const auto slots = state->GetTimeline()->EventSlots();
  // The three slots are the power-up choice, the wave and the duel.
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0]->DefaultPotentialEvent().TimelineEventType.Class,
            Type::Of<PowerUpSelectionEvent>());
  EXPECT_EQ(slots[2]->DefaultPotentialEvent().TimelineEventType.Class, Type::Of<ChallengerEvent>());
  const auto camera = state->Camera();
  auto* barView = ActiveScene().FindComponent<gameplay::LevelProgressUIView>(true);
  ASSERT_TRUE(barView && barView->Fill());
  engine::SceneObject* bar = &barView->Object();
  engine::SceneObject* fill = barView->Fill();
  auto scale = [](engine::SceneObject* o) { return o->GetTransform().LocalScale(); };

  // The kill bar unfolds for the wave and its fill follows the kills.
  ASSERT_TRUE(PlayUntil(
      [&] {
        return CurrentEventIs<SpawnMobsEvent>() &&
               state->GetLevelProgressUIModel()->Progress() >= 0.4f;
      },
      120));
  // Gives the bar time to finish unfolding before its scale is compared exactly.
  Seconds(0.7);
  EXPECT_FLOAT_EQ(scale(bar).x, 1.0f);
  EXPECT_FLOAT_EQ(scale(bar).y, 1.0f);
  // One kill out of fifteen moves the bar by 1/15, about 0.067, so this tolerance lets the fill
  // trail by one kill.
  EXPECT_NEAR(scale(fill).y, state->GetLevelProgressUIModel()->Progress(), 0.07f);

  // Stopping on IsOver too makes a lost wave fail at the next check with its own message, not
  // after the full 120 seconds.
  ASSERT_TRUE(PlayUntil([&] { return CurrentEventIs<ChallengerEvent>() || state->IsOver(); }, 120));
  ASSERT_FALSE(state->IsOver()) << "the wave was beaten";
  auto duel = std::dynamic_pointer_cast<ChallengerEvent>(state->GetCurrentEvent());
  // The duel widens the camera from 5 to 7 and lowers the ship from -2.5 to -3.5, in both cases
  // minus half the camera size. Both values have to be back once the duel is over.
  EXPECT_FLOAT_EQ(camera->OrthographicSize(), 7.0f);
  EXPECT_FLOAT_EQ(state->Player()->GetModelTransform()->Position().y, -3.5f);
  EXPECT_TRUE(state->GetVsProgressModel()->HasHitVersusGameplayManager());
  // The challenger waits for its entrance to play.
  EXPECT_EQ(duel->AI(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return duel->AI() != nullptr; }, 6));
  EXPECT_FLOAT_EQ(scale(bar).x, 0.0f) << "the kill bar folds away for the duel";

  ASSERT_TRUE(PlayUntil([&] { return state->IsOver(); }, 90));
  ASSERT_TRUE(state->Victory().has_value()) << "answering at once beats a beginner challenger";
  EXPECT_FLOAT_EQ(camera->OrthographicSize(), 5.0f);
  EXPECT_FLOAT_EQ(state->Player()->GetModelTransform()->Position().y, -2.5f);
  EXPECT_FALSE(state->GetVsProgressModel()->HasHitVersusGameplayManager());
  EXPECT_EQ(Player().LevelsData()->CurrentLevel, 5);
  // The fifth level queues a milestone reward after the usual one, and the comparison includes the
  // order.
  EXPECT_EQ(QueuedRewardIDs(Player()),
            (std::vector<std::string>{"currency_level_complete",
                                      "currency_level_complete_milestone_reached"}));
}

TEST_F(GameSceneFixture, APowerUpPickedBeforeTheLevelIsUsedUpAndActsOnTheAnswers) {
  // The edit runs after the save was loaded and before it is written, so the item is in the file
  // the level starts from.
  SavePlayerAt(
      1, 0, [](userdata::UserData& player) { player.InventoryData()->AddItem("safety_net", 1); });
  StartLevel();
  auto state = State();
  // WaitUntil tests its condition before it skips an open choice, so it returns with the popup
  // still there. The steps up to the second tap use Seconds and Frames because another WaitUntil
  // would tap "continue" by itself.
  ASSERT_TRUE(WaitUntil([&] { return CurrentEventIs<PowerUpSelectionEvent>(); }, 5));
  Seconds(1);
  BasePopupModel* popup = OpenPopup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->PopupModelID(), PowerUpsUsagePopupModel::POPUP_ID);
  EXPECT_FLOAT_EQ(state->Timekeeper()->TimeScale, 0.45f) << "play slows behind the choice";
  ASSERT_TRUE(presentation->Input().TapObject(ActiveScene(), "UseButton", 0));
  Frames(2);
  ASSERT_TRUE(presentation->Input().TapObject(ActiveScene(), "ContinueButton", 0));
  ASSERT_TRUE(WaitUntil([&] { return CurrentEventIs<SpawnMobsEvent>(); }, 5));
  // The single item is gone from the inventory, and its effect shows in the wrong-answer time
  // below.
  EXPECT_EQ(Player().InventoryData()->GetItemAmount("safety_net"), 0u);
  EXPECT_FLOAT_EQ(state->GetMathToBulletsManager()->WrongAnswerErrorTime(), 0.5f);
  EXPECT_FLOAT_EQ(state->Timekeeper()->TimeScale, 1.0f);
}

TEST_F(GameSceneFixture, ALevelBeyondTheFirstFiveTakesItsFiguresFromTheRankWithDefaults) {
  namespace d = data;
  // This database holds nothing but experience figures for the ranks, so the enemy count, delay
  // and speed checked below come from the defaults.
  SessionSettings::Request<d::UserStatSettings>()->SetItemsDatabase(
      d::StaticDatabaseParser::ParseDatabase<d::StatSettingsData>(
          "campaignSettings -> ranks.start_xp = 0\ncampaignSettings -> ranks.levels.1.xp = 0\n"));
  SavePlayerAt(7);
  StartLevel();
  auto state = State();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->EnemiesInLevel(), 15);
  EXPECT_FLOAT_EQ(state->DelayAfterEachEnemy(), 2.5f);
  EXPECT_FLOAT_EQ(state->EnemySpeed(), 2.5f);
  EXPECT_EQ(state->LevelRandomSeed(), 1007);
  EXPECT_EQ(state->GetTimeline()->EventSlots().size(), 2u) << "no duel on level 7";
}

TEST_F(GameSceneFixture, OnlyTheSecondDefeatOffersTheSkipAndDefeatsEarnNoExperience) {
  SavePlayerAt(1);
  // The player is saved once, before the loop, so the second play starts with the loss recorded by
  // the first. Saving inside the loop would set the losses back to zero.
  for (int play = 0; play < 2; ++play) {
    SCOPED_TRACE("play " + std::to_string(play + 1));
    StartLevel();
    auto state = State();
    ASSERT_TRUE(state);
    const float xp = Player().StatsData()->CampaignRankXP();
    // Nobody answers: the first enemy sinks past the ship.
    ASSERT_TRUE(WaitUntil([&] { return state->IsOver(); }, 40));
    ASSERT_TRUE(state->Defeat().has_value());
    // The first play ends with one loss and no skip, the second with two losses and the skip.
    EXPECT_EQ(state->Defeat()->CanSkip, play == 1);
    EXPECT_EQ(Player().LevelsData()->GetLevelData(1).LossCount, play + 1);
    EXPECT_EQ(Player().LevelsData()->CurrentLevel, 1);
    EXPECT_FLOAT_EQ(Player().StatsData()->CampaignRankXP(), xp);
    Frames(30);
    EXPECT_TRUE(OpenPopup()) << "the result is shown";
    // Playing again loads the level anew from the saved player.
  }
}

TEST_F(GameSceneFixture, AWonLevelEarnsRankExperienceFromItsAnswers) {
  SavePlayerAt(2);
  StartLevel();
  auto state = State();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->EnemiesInLevel(), 9);
  const float xp = Player().StatsData()->CampaignRankXP();
  // Two wrong answers while the gun holds enough bullets to cover the lock, right ones
  // otherwise.
  int wrongGiven = 0;
  const auto& bullets = state->Player()->Gun()->BulletsHolder();
  // Runs for at most 90 seconds of frames. PlayUntil can't be used because it gives only right
  // answers.
  for (int frame = 0; frame < 90 * 60 && !state->IsOver(); ++frame) {
    SkipPowerUps();
    if (!state->GetMathInputFieldModel()->IsLocked()) {
      const bool wrong = wrongGiven < 2 && bullets->BulletAmount() >= 4;
      // Answer returns false when no tap was made, for example without a question. Such a try
      // isn't counted, and the wrong answer is tried again on a later frame.
      if (Answer(!wrong) && wrong) ++wrongGiven;
    }
    Frames(1);
  }
  ASSERT_TRUE(state->Victory().has_value());
  const auto& info = state->GetMathInputFieldModel()->InputInfoData();
  EXPECT_EQ(info.TotalIncorrectAnswers, 2);
  // The number of right answers depends on how the play went, so the expected change is worked out
  // from the recorded count.
  EXPECT_FLOAT_EQ(Player().StatsData()->CampaignRankXP() - xp,
                  gameplay::CampaignRank::RankXPChange(info.TotalCorrectAnswers, 2, 9, 0));
}

TEST_F(GameSceneFixture, TheSettingsPopupPausesPlayAndOtherPopupsSlowIt) {
  SavePlayerAt(1);
  StartLevel();
  auto state = State();
  ASSERT_TRUE(WaitUntil([&] { return CurrentEventIs<SpawnMobsEvent>(); }, 5));
  auto clock = state->Timekeeper();
  auto* field = ActiveScene().FindComponent<MathInputFieldView>(true);
  ASSERT_TRUE(presentation->Input().TapObject(ActiveScene(), "SettingsButton", 0));
  // Seconds steps the application and not the level's clock, so the popup goes on opening while
  // play is paused.
  Seconds(0.5);
  EXPECT_TRUE(clock->Paused());
  EXPECT_TRUE(field->IsCensored()) << "the question hides while paused";
  ASSERT_TRUE(presentation->Input().TapObject(ActiveScene(), "CloseButton", 0));
  Seconds(0.5);
  EXPECT_FALSE(clock->Paused());
  EXPECT_FALSE(field->IsCensored());
  EXPECT_FLOAT_EQ(clock->TimeScale, 1.0f);

  Game()->GotoMainMenu();  // the "are you sure?" question
  Seconds(0.5);
  // A question popup only slows the clock, to 0.45, where the settings popup stops it.
  EXPECT_FALSE(clock->Paused());
  EXPECT_FLOAT_EQ(clock->TimeScale, 0.45f);
  ASSERT_TRUE(presentation->Input().TapObject(ActiveScene(), "NegativeButton", 0));
  Seconds(0.5);
  EXPECT_FLOAT_EQ(clock->TimeScale, 1.0f);
  // Comparing the pointers shows that it is the same level and not one loaded anew.
  EXPECT_EQ(state, State()) << "staying in the level";
}

TEST_F(GameSceneFixture, LeavingTheSceneInTheMiddleOfACinematicTearsEverythingDownAndSaves) {
  // Pairs a level with the fixture check that tells when its cinematic event is current.
  struct Case {
    int level;
    bool (GameSceneFixture::*phase)();
  } cases[] = {{0, &GameSceneFixture::CurrentEventIs<IntroGameplayEvent>},
               {4, &GameSceneFixture::CurrentEventIs<ChallengerEvent>}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    SavePlayerAt(c.level);
    StartLevel();
    // The answers are needed for level 4, whose duel comes only after the wave is beaten.
    ASSERT_TRUE(PlayUntil([&] { return (this->*c.phase)(); }, 120));
    Frames(20);  // the cinematic is playing
    app->LoadScene(SceneGlobals::MAIN_MENU);
    Frames(3);
    EXPECT_EQ(View(), nullptr);
    // Saves are written in the background, so loading before they finish could read an older
    // state.
    Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
    // The play was recorded in the save file.
    auto player =
        std::make_shared<userdata::UserData>(sumfire::progression::RewardsProcessor::Factory());
    auto storage =
        Orlo::SaveLoadSystem::StorageGlobals::CreateStorage({player}, PlayerEnvironment());
    // Loads into a new player object, so the check below sees what is on disk and not what was
    // left in memory.
    storage->Load();
    // A play that was left halfway still counts as one play.
    EXPECT_EQ(player->LevelsData()->GetLevelData(c.level).PlayAmount(), 1);
    // The storage goes and its writes finish before the folder is removed, so that no late write
    // meets a missing folder. The next case then starts from an empty one.
    storage.reset();
    Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
    std::filesystem::remove_all(dataRoot);
    std::filesystem::create_directories(dataRoot);
  }
}

TEST_F(GameSceneFixture, TheKeysAnswerToo) {
  SavePlayerAt(1);
  StartLevel();
  auto state = State();
  ASSERT_TRUE(
      WaitUntil([&] { return CurrentEventIs<SpawnMobsEvent>() && ButtonWith(true) != 0; }, 10));
  auto& input = presentation->Input();
  // Buttons count from one, so an answer on button 2 is sent as Digit0 + 2, the key for 2.
  input.PressKey(
      static_cast<engine::ui::Key>(static_cast<int>(engine::ui::Key::Digit0) + ButtonWith(true)));
  Frames(1);
  auto* view = ActiveScene().FindComponent<MathInputFieldView>(true);
  if (!view->TypedEntry().empty()) {  // the digit also starts an answer: Enter sends the button
    input.PressKey(engine::ui::Key::Enter);
    Frames(1);
  }
  // Exactly one right answer is recorded, whether the digit alone was enough or Enter had to
  // follow.
  EXPECT_EQ(state->GetMathInputFieldModel()->InputInfoData().TotalCorrectAnswers, 1);
}

}  // namespace
