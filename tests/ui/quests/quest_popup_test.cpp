// The quest popup: its button text for each state, a claim that grants the reward once, the
// bar shown at once or animated to complete, and the end-of-level popups from a recorder.

#include <gtest/gtest.h>

#include <memory>

#include "../ui_fixture.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"
#include "progression/quests/quest_globals.hpp"
#include "progression/quests/quests_progress_recorder.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/quests/quest_popup_model.hpp"
#include "ui/quests/quest_popup_view.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {
namespace {

using progression::QuestGlobals;

// The shipped quests: "achievement_share_game" (goal 1, 50 coins) and
// "skin_a_challenger_quest" (goal 3, always shown when it moved).
constexpr const char* kShare = QuestGlobals::ACHIEVEMENT_SHARE_GAME_ID;
constexpr const char* kSkinA = QuestGlobals::SKIN_A_CHALLENGER_QUEST_ID;

// Loads a player and an empty popup layer. Each test makes its own popup models, because a quest
// popup depends on the quest's progress and on the arguments it is made with.
struct QuestPopupTest : ui_test::UiFixture {
  Player player;
  std::shared_ptr<PopupManagerModel> manager;

  void SetUp() override {
    UiFixture::SetUp();
    player = LoadPlayer();
    QuestPopupView::RegisterTemplate();
    manager = LoadPopupScene("Quests");
  }
  // Popups that are still open go with the manager before the quest data they show is cleaned up.
  void TearDown() override {
    manager->Destroy();
    player.data->Clean();
    UiFixture::TearDown();
  }
  userdata::UserQuestsData& Quests() { return *player.data->QuestsData(); }
  // The popup goes into the queue, so the one before it must be closed first. Otherwise it would
  // still be waiting after the 0.3 seconds and have no view to return.
  QuestPopupView* Open(const std::shared_ptr<QuestPopupModel>& popup) {
    manager->RequestPopup(popup);
    Seconds(0.3);
    return MVCUtil::GetView<QuestPopupView>(*popup);
  }
  // Takes the button's localized string, which the tests compare with the entry of the expected
  // key. They therefore hold whatever wording the language table has.
  std::string ButtonText(QuestPopupView& view) {
    return view.ConfirmButtonText()->GetLocalizedString().GetTranslation();
  }
};

// The same quest passes through each case in turn: at 0 of 1 the button continues, at 1 of 1 it
// claims, and once finished it closes. A popup that is given an action offers that action instead.
TEST_F(QuestPopupTest, TheButtonSaysWhatItDoesAndAClaimGrantsTheRewardOnce) {
  auto& loc = localization::Localization::Instance();
  auto* open = Open(MakeModel<QuestPopupModel>(player.data->QuestsData(), kShare));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(ButtonText(*open), loc.Localize("continue").GetTranslation());
  open->ContinueButton()->Click();  // not complete: nothing but closing
  Seconds(0.3);
  EXPECT_EQ(manager->PopupsOpen(), 0);

  // The goal is 1, so this single step completes the quest. It is done before the new popup is
  // made, which then starts in the claim state.
  Quests().TryIncreaseQuestProgress(kShare, 1);
  auto claim = MakeModel<QuestPopupModel>(player.data->QuestsData(), kShare);
  auto* view = Open(claim);
  EXPECT_EQ(ButtonText(*view), loc.Localize("claim_btn").GetTranslation());
  view->ContinueButton()->Click();
  Seconds(0.3);
  EXPECT_EQ(manager->PopupsOpen(), 0);
  EXPECT_TRUE(Quests().GetQuestProgression(kShare, true).IsFinished);
  EXPECT_EQ(player.data->WalletData()->CurrentCurrency(), 50u);

  auto again = MakeModel<QuestPopupModel>(player.data->QuestsData(), kShare);
  view = Open(again);
  EXPECT_EQ(ButtonText(*view), loc.Localize("close").GetTranslation());
  // Calls the model directly where the earlier steps pressed the button. The quest is finished, so
  // the action only closes the popup, and the wallet stays at 50 instead of going to 100.
  again->PerformPopupAction();
  Seconds(0.3);
  EXPECT_EQ(player.data->WalletData()->CurrentCurrency(), 50u);

  int shared = 0;
  // The quest is already finished here, so the "do_quest" text shows that a given action takes
  // precedence over "close".
  auto action = MakeModel<QuestPopupModel>(player.data->QuestsData(), kShare,
                                           std::function<void()>([&] { ++shared; }));
  view = Open(action);
  EXPECT_EQ(ButtonText(*view), loc.Localize("do_quest").GetTranslation());
  view->ContinueButton()->Click();
  EXPECT_EQ(shared, 1);
}

// Without a previous value the bar stands at 1/3 straight away. With a previous value of 1 and a
// progress of 3 it starts at 1/3 and runs to 1.
TEST_F(QuestPopupTest, TheBarShowsAtOnceOrRunsFromThePreviousValueToComplete) {
  Quests().TryIncreaseQuestProgress(kSkinA, 1);
  auto* still = Open(MakeModel<QuestPopupModel>(player.data->QuestsData(), kSkinA));
  EXPECT_NEAR(still->FillScale(), 1.0f / 3.0f, 1e-4);
  // The next popup is queued, so this one has to be gone before it can open. The wait also lets
  // its view scale out.
  manager->CloseAll();
  Seconds(0.3);

  Quests().TryIncreaseQuestProgress(kSkinA, 2);  // 3 of 3
  auto* moving = Open(MakeModel<QuestPopupModel>(player.data->QuestsData(), kSkinA, 1));
  // Open has already let 0.3 seconds pass and the bar has not moved yet, so the animation does not
  // start before the popup has scaled in.
  EXPECT_NEAR(moving->FillScale(), 1.0f / 3.0f, 1e-4);
  EXPECT_EQ(moving->ProgressBarText()->TextComponent()->GetText(), "1/3");
  Seconds(1.1);
  EXPECT_NEAR(moving->FillScale(), 1.0f, 1e-3);
  EXPECT_EQ(moving->ProgressBarText()->TextComponent()->GetText(), "3/3");
  auto* fill = moving->ProgressBarFill()->GetComponent<engine::ui::Image>();
  // The colour for a complete quest is reached only at the end of the run, together with the text
  // "3/3".
  EXPECT_EQ(fill->GetColor(), moving->_completeFillColor);
}

// The recorder is made before any progress, because it needs the starting values to tell what
// moved. Two steps of the same quest give one popup that covers both, not one for each step.
TEST_F(QuestPopupTest, TheLevelsMovedQuestsArePoppedUpFromTheirProgressBeforeTheLevel) {
  progression::QuestsProgressRecorder recorder(player.data->QuestsData());
  Quests().TryIncreaseQuestProgress(kSkinA, 1);
  Quests().TryIncreaseQuestProgress(kSkinA, 1);
  Quests().TryIncreaseQuestProgress(kShare, 1);  // no tag that shows it
  QuestPopupModel::RequestQuestPopups(*manager, recorder, player.data->QuestsData(),
                                      QuestGlobals::MAX_QUEST_POPUPS);
  Seconds(0.3);
  ASSERT_EQ(manager->PopupsOpen(), 1);
  EXPECT_EQ(manager->PopupsInQueue(), 0);
  auto* popup = dynamic_cast<QuestPopupModel*>(manager->OpenPopups().back());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->QuestData().DataID(), kSkinA);
  // The previous value is the 0 from before the level, not the 1 between the two steps, so the bar
  // will run over the whole gain.
  EXPECT_EQ(popup->PreviousProgressValue(), 0);
}

}  // namespace
}  // namespace sumfire
