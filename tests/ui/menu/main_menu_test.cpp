// The main menu running headless with the shipped content: its buttons, its badges, the share
// quest and the achievements list opened from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../ui_fixture.hpp"
#include "progression/rewards_processor.hpp"
#include "saveload/storage.hpp"
#include "scenes/scene_flow.hpp"
#include "scenes/scene_globals.hpp"
#include "ui/customization/achievements_popup.hpp"
#include "ui/menu/main_menu_model.hpp"
#include "ui/menu/main_menu_view.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/progress/progress_popup.hpp"
#include "ui/quests/quest_popup_model.hpp"
#include "ui/widgets/badge.hpp"
#include "userdata/user_data.hpp"
#include "userdata/user_quests_data.hpp"

namespace {

using namespace sumfire;
namespace SLS = Orlo::SaveLoadSystem;

constexpr const char* LEVELS_QUEST = "achievement_level_completion";

class MainMenuTest : public ui_test::UiFixture {
 protected:
  // The three target scenes are registered as empty ones, so a menu button can really switch to
  // them without building a game. Registration comes before any test loads the menu.
  void SetUp() override {
    UiFixture::SetUp();
    RegisterCommonPopupTemplates();
    RegisterMainMenuScene(*app);
    for (const char* name :
         {SceneGlobals::GAME, SceneGlobals::VS_GAME, SceneGlobals::CHARACTER_CUSTOMIZATION})
      app->Scenes().Register(name, [](engine::Scene&) {});
  }
  void TearDown() override {
    // The services are shared by all menu models, and a test may install a callback that captures
    // its own locals by reference. Clearing them here keeps such a callback from reaching the next
    // test.
    MainMenuModel::InstallServices({});
    UnloadScene();
    UiFixture::TearDown();
  }

  // Saves a player edited by `edit` (then the menu loads it).
  void SavePlayer(const std::function<void(userdata::UserData&)>& edit) const {
    auto player = std::make_shared<userdata::UserData>(progression::RewardsProcessor::Factory());
    auto storage = SLS::StorageGlobals::CreateStorage({player}, PlayerEnvironment());
    // Loading first means the edit builds on what is already stored, so a second call would add to
    // the first instead of replacing it.
    storage->Load();
    edit(*player);
    storage->Save(true);
    // The write may still be pending when Save returns. Without this wait the menu could load the
    // old player.
    SLS::Storage::WaitForPendingWrites();
  }
  // Reads the quest through a new player and a new storage, so the answer comes from the saved
  // data and not from the running menu's memory.
  userdata::UserQuestsData::QuestProgressResponse SavedQuest(const std::string& id) const {
    auto player = std::make_shared<userdata::UserData>(progression::RewardsProcessor::Factory());
    auto storage = SLS::StorageGlobals::CreateStorage({player}, PlayerEnvironment());
    storage->Load();
    return player->QuestsData()->GetQuestProgression(id, true);
  }

  void OpenMenu() {
    app->LoadScene(SceneGlobals::MAIN_MENU);
    Seconds(1.5);
  }
  // Looked up again on every call, since loading a scene replaces the view. It is null once
  // another scene is active, and so is the result of Menu.
  MainMenuView* View() { return ActiveScene().FindComponent<MainMenuView>(); }
  MainMenuModel* Menu() { return View() ? View()->GetSceneModel() : nullptr; }
  // The last open popup counts as the top one, and null means none is open. The menu scene must be
  // loaded, because the result of Menu is used unchecked.
  BasePopupModel* TopPopup() {
    auto open = Menu()->GetPopupManagerModel()->OpenPopups();
    return open.empty() ? nullptr : open.back();
  }
  // Returns whether the tap reached the named object. One frame is enough to handle the press but
  // not to finish an animation, so callers that expect a popup advance further themselves.
  bool Tap(const std::string& name) {
    const bool tapped = presentation->Input().TapObject(ActiveScene(), name, 0);
    Frames(1);
    return tapped;
  }
};

TEST_F(MainMenuTest, EachButtonSwitchesToItsSceneThroughTheOverlay) {
  const std::pair<const char*, const char*> cases[] = {
      {"PlayButton", SceneGlobals::GAME},
      {"VersusButton", SceneGlobals::VS_GAME},
      {"ShipsButton", SceneGlobals::CHARACTER_CUSTOMIZATION}};
  for (const auto& [button, scene] : cases) {
    SCOPED_TRACE(button);
    // The previous round ended in another scene, so the menu is loaded afresh for each button.
    OpenMenu();
    ASSERT_TRUE(Tap(button));
    // The overlay fades in first: the menu is still there for a moment.
    EXPECT_EQ(ActiveScene().Name(), SceneGlobals::MAIN_MENU);
    Seconds(1.5);
    EXPECT_EQ(ActiveScene().Name(), scene);
  }
}

// Tall, wide or low, the window shows every button, the title and the milestone bar on the
// screen and apart, a wide window in two columns with the buttons no smaller than on a tall
// one, and a resize refits the open menu.
TEST_F(MainMenuTest, EveryButtonAndTextIsOnScreenAndApartOnAnyWindow) {
  MainMenuModel::Services services;
  // An empty share function is enough to make the share button appear; without one the menu hides
  // it and the layout check would miss a button.
  services.shareGame = [](engine::Application&, std::function<void()>) {};
  MainMenuModel::InstallServices(services);
  const std::vector<std::string> buttons = {"PlayButton",         "VersusButton", "ShipsButton",
                                            "AchievementsButton", "ShareButton",  "SettingsButton"};
  float tallPlayHeight = 0;  // the tall window comes first
  OnEachWindow([&] { OpenMenu(); },
               [&] {
                 // The platform button's place (its module is not part of this test).
                 View()->GetParts().platformButtonHolder.Get()->SetActive(true);
                 // The holder has just been switched on, so the layout needs a frame before
                 // positions are measured.
                 Frames(1);
                 ExpectOnScreenAndApart(
                     buttons, {"Title", "LevelsProgress", "RewardPreview", "PlatformButton"});
                 // A wide window lays the menu out in two columns instead of shrinking it.
                 const engine::ScreenSize screen = app->Screen();
                 auto* arrangement = ActiveScene().FindComponent<ui::kit::ColumnArrangement>();
                 // A failed ASSERT leaves only this lambda, not the whole test, so the remaining
                 // windows are still tried.
                 ASSERT_NE(arrangement, nullptr);
                 // A square window counts as tall: 800 by 800 is not wide, 801 by 800 is.
                 EXPECT_EQ(arrangement->IsWide(), screen.width > screen.height);
                 // The height is remembered on tall windows and compared on wide ones, which works
                 // only while a tall window comes first. Half a unit of slack absorbs rounding.
                 const engine::Rect play = ActiveScene()
                                               .FindByName("PlayButton")
                                               ->GetComponent<engine::ui::RectTransform>()
                                               ->ScreenBounds();
                 if (!arrangement->IsWide())
                   tallPlayHeight = play.height;
                 else
                   EXPECT_GE(play.height, tallPlayHeight - 0.5f);
               });
}

TEST_F(MainMenuTest, AchievementsBadgeCountsCompleteUnclaimedQuests) {
  SavePlayer([](userdata::UserData& player) {
    // Progress 5 completes the first goal of the levels quest and 1 completes the share quest, so
    // the badge starts at 2. Claiming the levels quest raises its goal to 10; progress 5 no longer
    // completes it, and only the share quest is left to count.
    player.QuestsData()->TryUpdateQuestProgress(LEVELS_QUEST, 5);
    player.QuestsData()->TryUpdateQuestProgress(MainMenuModel::SHARE_QUEST_ID, 1);
  });
  OpenMenu();
  ui::Badge* badge = View()->GetParts().achievementsButtonBadge.Get();
  EXPECT_TRUE(badge->IsShown());
  EXPECT_EQ(badge->Value(), 2);

  // Claiming one from the achievements list leaves one once the list closes.
  ASSERT_TRUE(Tap("AchievementsButton"));
  Seconds(0.5);
  auto* list = dynamic_cast<AchievementsPopupModel*>(TopPopup());
  ASSERT_NE(list, nullptr);
  // This is a reference into the list's own items, and the iterator found in it is used again
  // after the claim. The list must therefore update its items in place and not rebuild the vector.
  const auto& items = list->AchievementItems();
  auto levels = std::find_if(items.begin(), items.end(), [](const auto& item) {
    return item->QuestProgress().QuestData.DataID() == LEVELS_QUEST;
  });
  ASSERT_NE(levels, items.end());
  list->SelectAchievement(**levels);
  Seconds(0.5);
  auto* quest = dynamic_cast<QuestPopupModel*>(TopPopup());
  ASSERT_NE(quest, nullptr);
  // On a completed quest the popup's action is the claim, and it also closes the popup: the list
  // has to be on top again afterwards.
  quest->PerformPopupAction();
  Seconds(0.5);
  // Back on the list, the claimed achievement moved on to its next goal.
  ASSERT_EQ(TopPopup(), list);
  EXPECT_FALSE((*levels)->QuestProgress().IsCompleted);
  EXPECT_EQ((*levels)->QuestProgress().QuestData.GoalProgress(), 10);
  list->Close();
  Seconds(0.5);
  // The badge pointer from the start is still good because the menu scene stayed loaded under both
  // popups.
  EXPECT_EQ(badge->Value(), 1);
}

TEST_F(MainMenuTest, AFreshPlayerHasNoBadgeAndNoShareButtonWithoutAShareSheet) {
  OpenMenu();
  EXPECT_FALSE(View()->GetParts().achievementsButtonBadge.Get()->IsShown());
  EXPECT_FALSE(View()->GetParts().shareButton.Get()->Object().ActiveSelf());
}

TEST_F(MainMenuTest, SharingCountsOnceOffersTheClaimAndSaves) {
  int sheets = 0;
  std::function<void()> reportShared;
  MainMenuModel::Services services;
  // Counts the sheets opened and keeps the callback instead of calling it, so the test decides
  // when a share is reported as done.
  services.shareGame = [&](engine::Application&, std::function<void()> onShared) {
    ++sheets;
    reportShared = std::move(onShared);
  };
  // Installed before the menu loads, because the share button's visibility depends on the service
  // being there.
  MainMenuModel::InstallServices(services);
  OpenMenu();
  const MainMenuView::Parts& parts = View()->GetParts();
  ASSERT_TRUE(parts.shareButton.Get()->Object().ActiveSelf());
  EXPECT_TRUE(parts.shareRewardBadge.Get()->IsShown());
  EXPECT_TRUE(parts.shareRewardPreview.Get()->ActiveSelf());
  EXPECT_EQ(parts.shareRewardPreviewText.Get()->GetLocalizedStringTranslation(),
            std::to_string(Menu()->ShareGameReward().Quantity()));

  // Before the quest is complete the button opens the quest; its button opens the sheet.
  ASSERT_TRUE(Tap("ShareButton"));
  Seconds(0.5);
  auto* quest = dynamic_cast<QuestPopupModel*>(TopPopup());
  ASSERT_NE(quest, nullptr);
  // The first tap must open only the quest popup; the sheet waits for that popup's own button.
  EXPECT_EQ(sheets, 0);
  quest->PerformPopupAction();
  Seconds(0.5);
  ASSERT_EQ(sheets, 1);
  // Plays the part of the platform reporting a finished share. Until this call the quest has made
  // no progress, however often the sheet was opened.
  reportShared();
  Seconds(0.5);
  // Counted and saved; a new quest popup offers the claim.
  EXPECT_TRUE(SavedQuest(MainMenuModel::SHARE_QUEST_ID).IsCompleted);
  auto* claim = dynamic_cast<QuestPopupModel*>(TopPopup());
  ASSERT_NE(claim, nullptr);
  EXPECT_TRUE(claim->QuestProgress().IsCompleted);
  // The preview and badge go as soon as the share is counted, before the reward is claimed.
  EXPECT_FALSE(parts.shareRewardPreview.Get()->ActiveSelf());
  EXPECT_FALSE(parts.shareRewardBadge.Get()->IsShown());
  claim->PerformPopupAction();
  Seconds(1);
  // IsCompleted only says the goal was reached; IsFinished is expected once the reward has been
  // claimed too.
  EXPECT_TRUE(Menu()
                  ->GetUserData()
                  ->QuestsData()
                  ->GetQuestProgression(MainMenuModel::SHARE_QUEST_ID, true)
                  .IsFinished);

  // Once claimed, sharing again opens the sheet at once and is not counted again.
  ASSERT_TRUE(Tap("ShareButton"));
  Seconds(0.5);
  EXPECT_EQ(sheets, 2);
  EXPECT_EQ(TopPopup(), nullptr);
  reportShared();
  Seconds(0.5);
  EXPECT_EQ(TopPopup(), nullptr);
  // A second reported share must leave the progress at 1, not raise it to 2.
  EXPECT_EQ(Menu()
                ->GetUserData()
                ->QuestsData()
                ->GetQuestProgression(MainMenuModel::SHARE_QUEST_ID, true)
                .CurrentProgress,
            1);
}

}  // namespace

namespace {

// Leaves the menu with two popups stacked, the quest popup being held by the list. The test guards
// the teardown order: it passes if models and views can go together without one reaching into
// another that is already gone.
TEST_F(MainMenuTest, TheSceneMayGoWhileTheListAndItsQuestPopupAreOpen) {
  OpenMenu();
  ASSERT_TRUE(Tap("AchievementsButton"));
  Seconds(0.5);
  auto* list = dynamic_cast<AchievementsPopupModel*>(TopPopup());
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->AchievementItems().empty());
  list->SelectAchievement(*list->AchievementItems().front());
  // Two frames are enough for the quest popup to exist, so the scene change comes soon after it
  // opens.
  Frames(2);
  ASSERT_NE(list->OpenQuestPopup(), nullptr);
  app->Scenes().Register("Elsewhere", [](engine::Scene&) {});
  app->LoadScene("Elsewhere");
  Frames(3);
  EXPECT_EQ(ActiveScene().Name(), "Elsewhere");
}

}  // namespace

namespace progress_test {

using namespace sumfire;

// Builds on the menu fixture because the progress popup is reached through the menu: settings
// first, then its progress button.
class ProgressPopupTest : public MainMenuTest {
 protected:
  ProgressPopupModel* OpenProgress() {
    OpenMenu();
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. A missed tap ends in a null or wrong popup, which the cast turns into null for the
    // caller to check.
    EXPECT_TRUE(Tap("SettingsButton"));
    Seconds(0.5);
    EXPECT_TRUE(Tap("ProgressButton"));
    Seconds(0.5);
    return dynamic_cast<ProgressPopupModel*>(TopPopup());
  }
};

TEST_F(ProgressPopupTest, AFreshPlayerSeesTheEmptyStateAndCanStillExport) {
  auto* popup = OpenProgress();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->Report().HasAnswers());
  EXPECT_NE(ActiveScene().FindByName("EmptyText"), nullptr);
  EXPECT_EQ(ActiveScene().FindByName("Fact7x7"), nullptr);
  ASSERT_TRUE(Tap("ExportReportButton"));
  // The export writes its folder even when the report holds no answers.
  EXPECT_TRUE(std::filesystem::exists(dataRoot / "Reports"));
}

TEST_F(ProgressPopupTest, TheGridAndBarsShowThePlayAndTheExportSaysWhereTheFileWent) {
  SavePlayer([](userdata::UserData& player) {
    player.LevelsData()->AddLevelPlayAmount(0, 1, 1);
    // Three answers to 6*7, two of them right: the report must show 3 answered and 2 correct.
    for (float given : {42.0f, 42.0f, 41.0f}) {
      MathInputTrackData answer;
      answer.EquationString = "6*7";
      answer.Answer = 42;
      answer.UserAnswer = given;
      answer.TimeToGiveAnswer = 2;
      player.LevelsData()->AddMathInputDataToLevel(0, answer);
    }
  });
  auto* popup = OpenProgress();
  ASSERT_NE(popup, nullptr);
  // The table is indexed by factor minus one, so 6*7 sits at [5][6], while the object name Fact6x7
  // uses the factors themselves.
  EXPECT_EQ(popup->Report().multiplication[5][6].answered, 3);
  EXPECT_EQ(popup->Report().multiplication[5][6].correct, 2);
  EXPECT_NE(ActiveScene().FindByName("Fact6x7"), nullptr);
  EXPECT_EQ(ActiveScene().FindByName("EmptyText"), nullptr);
  ASSERT_TRUE(Tap("ExportReportButton"));
  const auto* view = ActiveScene().FindComponent<ProgressPopupView>();
  ASSERT_NE(view, nullptr);
  const std::string shown = view->ExportText()->TextComponent()->GetText();
  // Only the folder is searched for in the message, so the test does not depend on the file name.
  EXPECT_NE(shown.find((dataRoot / "Reports").string()), std::string::npos) << shown;
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(dataRoot / "Reports"))
    found = found || entry.path().extension() == ".html";
  EXPECT_TRUE(found);
}

}  // namespace progress_test
