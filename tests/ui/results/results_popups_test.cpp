// The level result popups on a popup layer: the victory's rewards one by one with doubling by a
// watched house ad (or not, when it is closed early), the interstitial after some levels, the
// defeat's skip after the first loss, and the level progress bar's animations.

#include <gtest/gtest.h>

#include <memory>

#include "../ui_fixture.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "progression/reward_globals.hpp"
#include "scenes/scene_manager.hpp"
#include "services/ads/ad_provider_service.hpp"
#include "services/ads/house_ad_network.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "ui/popups/generic_popup_view.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/popups/popup_view_templates.hpp"
#include "ui/results/levels_progress_model.hpp"
#include "ui/results/levels_progress_view.hpp"
#include "ui/results/result_popup_views.hpp"
#include "ui/results/reward_popup_model.hpp"
#include "ui/results/victory_popup_model.hpp"
#include "userdata/rewards_processing.hpp"

namespace sumfire {
namespace {

using progression::RewardGlobals;
using services::AnalyticsGlobals;
using services::HouseAdNetwork;

// Runs the popups against the real ad services with the house ad network, so a test watches an ad
// by letting time pass. The scene manager is only asked which scene is pending.
struct ResultsTest : ui_test::UiFixture {
  Player player;
  std::shared_ptr<PopupManagerModel> manager;
  std::shared_ptr<SceneManagerModel> scenes;

  // The ad services are shared instances, so they are reset first to drop what an earlier test
  // left. Settings and attachments come after the reset, which would otherwise discard them.
  void SetUp() override {
    UiFixture::SetUp();
    HouseAdNetwork::Reset();
    services::AdProviderService::Reset();
    services::HouseAdSettings settings;
    // With no load delay an ad is ready as soon as it is wanted, so the tests can expect it to
    // show right after the press.
    settings.LoadDelaySeconds = 0;
    HouseAdNetwork::Instance().SetSettings(settings);
    HouseAdNetwork::Instance().AttachTo(*app);
    services::AdProviderService::Instance().AttachTo(*app);
    player = LoadPlayer();
    RegisterResultPopupTemplates();
    PopupViewTemplates::Register(GenericPopupModel::POPUP_ID, [](engine::SceneObject& p) {
      return static_cast<GamePopupView*>(GenericPopupView::BuildTemplate(p));
    });
    manager = LoadPopupScene("Results");
    scenes = MakeModel<SceneManagerModel>(nullptr, 0.2f);
  }
  // The manager goes first: a reward popup that is closed this way still books its reward, which
  // needs the player's data. The ad services are reset at the end so that no running ad reaches
  // the next test.
  void TearDown() override {
    manager->Destroy();
    scenes->Destroy();
    player.data->Clean();
    services::AdProviderService::Reset();
    HouseAdNetwork::Reset();
    UiFixture::TearDown();
  }
  userdata::IRewardsProcessor& Rewards() { return *player.data->RewardsProcessor(); }
  std::uint64_t Coins() { return player.data->WalletData()->CurrentCurrency(); }
  // The last open popup is the top of the stack. Null means that none is open, which the helpers
  // below pass on.
  BasePopupModel* Top() {
    auto open = manager->OpenPopups();
    return open.empty() ? nullptr : open.back();
  }
  template <typename V>
  V* TopView() {
    BasePopupModel* top = Top();
    return top != nullptr ? MVCUtil::GetView<V>(*top) : nullptr;
  }
  // Both values are level indices: the one just played and the one the player is on now. The
  // rewards must be queued before the victory shows them; with an empty queue the sequence ends
  // right after the bar.
  std::shared_ptr<VictoryPopupModel> Win(int previous, int current) {
    auto popup =
        MakeModel<VictoryPopupModel>(previous, current, player.data->RewardsProcessor(), scenes);
    manager->RequestPopup(popup);
    return popup;
  }
  void Queue(const char* id) { Rewards().AddRewardToProcess(RewardGlobals::CreateReward(id)); }
  // Null when the top popup is of another kind, so it also tells whether a reward popup has come
  // back after the double popup or an ad.
  RewardPopupModel* TopReward() { return dynamic_cast<RewardPopupModel*>(Top()); }
};

// Two rewards of 20 and 50 coins are queued. The first is doubled by a watched ad and the second
// is not, so the wallet goes from 0 to 40 and then to 90.
TEST_F(ResultsTest, AVictoryHandsOutItsRewardsInOrderAndAWatchedAdDoublesOne) {
  Queue(RewardGlobals::LEVEL_COMPLETE_CURRENCY_REWARD_ID);
  Queue(RewardGlobals::LEVEL_COMPLETE_MILESTONE_REACHED_CURRENCY_REWARD_ID);
  auto victory = Win(4, 5);
  Seconds(0.3);
  auto* view = TopView<VictoryPopupView>();
  ASSERT_NE(view, nullptr);
  // The menu before the sequence only starts it: a reward, no "are you sure".
  view->MainMenuButton()->Click();
  ASSERT_NE(TopReward(), nullptr);
  EXPECT_EQ(TopReward()->GetReward()->RewardData().DataID(), "currency_level_complete");
  Seconds(0.3);

  TopView<RewardPopupView>()->ClaimButton()->Click();  // opens the double popup
  Seconds(0.3);
  auto* doubleView = TopView<DoubleRewardPopupView>();
  ASSERT_NE(doubleView, nullptr);
  EXPECT_EQ(doubleView->OldValueText()->GetText(), "20");
  EXPECT_EQ(doubleView->DoubledValueText()->GetText(), "40");
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::SEE_DOUBLE_REWARD_EVENT), 1u);
  doubleView->DoubleButton()->Click();
  ASSERT_TRUE(HouseAdNetwork::Instance().IsShowing());
  doubleView->DoubleButton()->Click();  // a second press while the ad runs does nothing
  // Long enough for the ad to run to its end and for the reward popup to come back with the
  // doubled amount.
  Seconds(5.5);
  EXPECT_FALSE(HouseAdNetwork::Instance().IsShowing());
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::USE_DOUBLE_REWARD_EVENT), 1u);
  ASSERT_NE(TopReward(), nullptr);
  auto* rewardView = TopView<RewardPopupView>();
  EXPECT_TRUE(rewardView->DoubledText()->Object().Parent()->ActiveSelf());
  // Watching the ad only changes the reward. The coins are booked when it is claimed, so the
  // wallet is still empty here.
  EXPECT_EQ(Coins(), 0u);
  rewardView->ClaimButton()->Click();
  Seconds(0.3);
  EXPECT_EQ(Coins(), 40u);
  auto history = player.data->RewardsData()->GetRewardDataCollection("currency_level_complete");
  ASSERT_TRUE(history);

  ASSERT_NE(TopReward(), nullptr);
  EXPECT_EQ(TopReward()->GetReward()->RewardData().DataID(),
            "currency_level_complete_milestone_reached");
  // The claim of a reward that can still be doubled leads to the offer and does not close it for
  // good. Turning the offer down brings the reward popup back with its 50 coins unchanged.
  TopReward()->Claim();  // the double popup: closed without watching
  Seconds(0.3);
  ASSERT_NE(TopView<DoubleRewardPopupView>(), nullptr);
  TopView<DoubleRewardPopupView>()->OptionalCloseButton()->Click();
  Seconds(0.3);
  ASSERT_NE(TopReward(), nullptr);
  EXPECT_EQ(TopReward()->GetReward()->RewardData().Quantity(), 50u);
  TopReward()->Claim();  // a second claim closes
  Seconds(0.3);
  EXPECT_EQ(Coins(), 90u);
  // The sequence counts as complete only when the last reward has been claimed, and by then
  // nothing is left to process.
  EXPECT_TRUE(victory->RewardsShowCompleted());
  EXPECT_FALSE(HouseAdNetwork::Instance().IsShowing());  // no interstitial after level 4
  EXPECT_TRUE(Rewards().GetRewardsToProcess().empty());
  // The view from the start is still valid, because the victory popup stayed open under all the
  // reward popups.
  view->NextLevelButton()->Click();
  EXPECT_EQ(scenes->PendingScene(), "GameScene");
}

// The ad is closed after 1 second, well before its end. The double flag stays unused and no use is
// counted, yet the offer is spent: the next claim closes the popup and books the plain 20 coins.
TEST_F(ResultsTest, ARewardedAdClosedEarlyLeavesTheRewardAsItWas) {
  Queue(RewardGlobals::LEVEL_COMPLETE_CURRENCY_REWARD_ID);
  auto victory = Win(2, 3);
  Seconds(0.3);
  victory->ShowRewards();
  Seconds(0.3);
  TopReward()->Claim();
  Seconds(0.3);
  TopView<DoubleRewardPopupView>()->DoubleButton()->Click();
  Seconds(1);
  ASSERT_TRUE(HouseAdNetwork::Instance().Close());
  Seconds(0.3);
  ASSERT_NE(TopReward(), nullptr);
  EXPECT_FALSE(TopReward()->GetReward()->HasUsedFlag(RewardGlobals::FLAG_DOUBLEABLE));
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::USE_DOUBLE_REWARD_EVENT), 0u);
  TopReward()->Claim();
  Seconds(0.3);
  EXPECT_EQ(Coins(), 20u);
}

// Here the popup gets its own callback in place of a victory's sequence, and that callback books
// the reward when the popup is done with it.
TEST_F(ResultsTest, ARewardHandedOnCanNoLongerBeDoubled) {
  auto reward = RewardGlobals::CreateReward(RewardGlobals::LEVEL_COMPLETE_CURRENCY_REWARD_ID);
  auto popup = MakeModel<RewardPopupModel>(
      reward, [this](const auto& r) { Rewards().PushToProcess(r); }, true);
  manager->RequestPopup(popup);
  Seconds(0.3);
  popup->Claim();
  Seconds(0.3);
  auto* doubleView = TopView<DoubleRewardPopupView>();
  ASSERT_NE(doubleView, nullptr);
  doubleView->DoubleButton()->Click();
  // The scene ends while the ad runs: every popup goes and the reward is booked undoubled.
  manager->CloseAll();
  Seconds(0.3);
  EXPECT_EQ(Coins(), 20u);
  // The ad's remaining time passes after the popups have gone. A late result must change neither
  // the reward, which has already been handed on, nor the wallet.
  Seconds(5);
  EXPECT_EQ(reward->RewardData().Quantity(), 20u);
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::USE_DOUBLE_REWARD_EVENT), 0u);
  EXPECT_EQ(Coins(), 20u);
}

// Each of the refused levels breaks at least one condition: 0 and 4 are too low, 5, 7 and 9 are
// odd, and 14 and 19 lie just before the milestones 15 and 20. Level 14 is the telling case, since
// it is even and above five.
TEST_F(ResultsTest, InterstitialsFollowEvenLevelsAboveFiveThatAreNotMilestoneEves) {
  for (int level : {6, 8, 10, 12, 16})
    EXPECT_TRUE(VictoryPopupModel::ShowsInterstitialAfter(level)) << level;
  for (int level : {0, 4, 5, 7, 9, 14, 19})
    EXPECT_FALSE(VictoryPopupModel::ShowsInterstitialAfter(level)) << level;
  // The rule is asked about the level just played, 6, and not about the new level 7, which is odd
  // and would give no ad.
  auto victory = Win(6, 7);
  Seconds(1.5);  // the bar's animation ends; no rewards are queued
  EXPECT_TRUE(victory->RewardsShowCompleted());
  ASSERT_TRUE(HouseAdNetwork::Instance().IsShowing());
  // This ad must not count as rewarded, since the player gets nothing for watching it.
  EXPECT_FALSE(HouseAdNetwork::Instance().CurrentShow()->IsRewarded());
  EXPECT_EQ(analytics->Count(AnalyticsGlobals::INTERSTITIAL_AD_WATCH_EVENT), 1u);
}

// The last argument tells whether the skip is offered. Without it the button is hidden, and
// calling SkipLevel on the model does nothing either, so the rule does not depend on the view.
TEST_F(ResultsTest, TheDefeatOffersTheSkipOnlyAfterTheFirstLossAndAWatchedAdPlaysTheNextLevel) {
  auto first = MakeModel<DefeatPopupModel>(0, scenes, player.data->RewardsProcessor(), false);
  manager->RequestPopup(first);
  Seconds(0.3);
  auto* view = TopView<DefeatPopupView>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->SkipLevelButton()->Object().ActiveSelf());
  first->SkipLevel();
  EXPECT_FALSE(HouseAdNetwork::Instance().IsShowing());
  first->Close();
  Seconds(0.3);

  auto second = MakeModel<DefeatPopupModel>(0, scenes, player.data->RewardsProcessor(), true);
  manager->RequestPopup(second);
  Seconds(0.3);
  view = TopView<DefeatPopupView>();
  ASSERT_TRUE(view->SkipLevelButton()->Object().ActiveSelf());
  view->SkipLevelButton()->Click();
  ASSERT_TRUE(HouseAdNetwork::Instance().IsShowing());
  // The level must not move when the ad starts, only when it has been watched to the end. The
  // skipped level 0 is then recorded as such, and the next one is requested.
  EXPECT_EQ(player.data->LevelsData()->CurrentLevel, 0);
  Seconds(5.5);
  EXPECT_EQ(player.data->LevelsData()->CurrentLevel, 1);
  EXPECT_EQ(player.data->LevelsData()->GetLevelData(0).RecordedLevelState,
            userdata::UserLevelsData::LevelState::Skipped);
  EXPECT_EQ(scenes->PendingScene(), "GameScene");
}

// The menu button of the defeat does not leave directly. It stacks a generic popup, and the menu
// scene is requested by that popup's positive button.
TEST_F(ResultsTest, RetryAndTheMenuOfTheDefeat) {
  auto defeat = MakeModel<DefeatPopupModel>(3, scenes, player.data->RewardsProcessor(), false);
  manager->RequestPopup(defeat);
  Seconds(0.3);
  TopView<DefeatPopupView>()->MainMenuButton()->Click();
  Seconds(0.3);
  auto* sure = TopView<GenericPopupView>();
  ASSERT_NE(sure, nullptr);
  sure->PositiveButton()->Click();
  EXPECT_EQ(scenes->PendingScene(), "MenuScene");
}

// Builds the bar on its own, outside any popup, and counts how often it reports the end of its
// animation.
struct ProgressBarTest : ResultsTest {
  LevelsProgressView* bar = nullptr;
  std::shared_ptr<LevelsProgressModel> model;
  int ended = 0;

  // The callback is registered before the link, because a bar with nothing to animate reports its
  // end during the link. Each test destroys the model it has shown, and the counter runs on over
  // several calls.
  void Show(int previous, int current) {
    engine::SceneObject& holder = ActiveScene().CreateObject("Holder");
    ui::kit::MakeCanvas(holder, 0);
    bar = &LevelsProgressView::Build(holder, {0, -40}, {340, 44});
    bar->RegisterForEndAnimation([this] { ++ended; });
    model = MakeModel<LevelsProgressModel>(previous, current);
    Controller::Link(*model, *bar);
  }
  std::string Text() { return bar->ProgressText()->GetText(); }
};

// Level 7 lies in the block from 5 to 10, so the bar stops at (7 - 5) / 5 = 0.4, while the text
// keeps the absolute numbers.
TEST_F(ProgressBarTest, AStepWithinABlockAnimatesToItsFraction) {
  Show(6, 7);
  EXPECT_EQ(ended, 0);
  Seconds(0.8);
  EXPECT_NEAR(bar->FillScale(), 0.4f, 1e-4);
  EXPECT_EQ(Text(), "7/10");
  EXPECT_EQ(ended, 1);
  model->Destroy();
}

// The bar starts at (9 - 5) / 5 = 0.8 and fills up to 10/10. It then drops to 0 for the block from
// 10 to 15 and shows 10/15. The end is reported once, after this second part, so a victory does
// not go on too early.
TEST_F(ProgressBarTest, AReachedMilestoneFillsTheBarThenShowsTheNextBlock) {
  Show(9, 10);
  Seconds(0.6);
  EXPECT_EQ(Text(), "10/10");
  EXPECT_GT(bar->FillScale(), 0.8f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(bar->FillScale(), 0.0f);
  EXPECT_EQ(ended, 0);
  Seconds(0.6);
  EXPECT_EQ(Text(), "10/15");
  EXPECT_EQ(ended, 1);
  model->Destroy();
}

// For level 12 the fraction is (12 - 10) / 5 = 0.4, shown and reported without any time passing.
// The second bar is destroyed 0.2 seconds into its run and must still report, since whoever waits
// for the end would otherwise be stuck. That makes the count 2.
TEST_F(ProgressBarTest, TheSameLevelShowsAtOnceAndABarGoneMidwayStillCallsBack) {
  Show(12, 12);
  EXPECT_FLOAT_EQ(bar->FillScale(), 0.4f);
  EXPECT_EQ(Text(), "12/15");
  EXPECT_EQ(ended, 1);
  model->Destroy();
  Show(6, 7);
  Seconds(0.2);
  model->Destroy();
  EXPECT_EQ(ended, 2);
}

}  // namespace
}  // namespace sumfire
