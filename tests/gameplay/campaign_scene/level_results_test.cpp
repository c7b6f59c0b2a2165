// A campaign level's end as a child meets it: the quests its kills and its win moved, the
// victory popup with the level's reward (claimed after declining the double offer), the next
// level, and the defeat popup's skip from the second loss on.

#include <gtest/gtest.h>

#include "framework/core/mvc_util.hpp"
#include "game_scene_support.hpp"
#include "progression/quests/quest_globals.hpp"
#include "scenes/scene_manager.hpp"
#include "services/ads/ad_provider_service.hpp"
#include "services/ads/house_ad_network.hpp"
#include "ui/results/result_popup_views.hpp"
#include "ui/results/reward_popup_model.hpp"
#include "ui/results/victory_popup_model.hpp"

namespace {

using namespace sumfire;
using campaign_scene_test::GameSceneFixture;
using progression::QuestGlobals;

struct LevelResultsTest : GameSceneFixture {
  void SetUp() override {
    GameSceneFixture::SetUp();
    services::HouseAdNetwork::Reset();
    services::AdProviderService::Reset();
    app->Scenes().Register("AfterTheLevel", [](engine::Scene&) {});
  }
  void TearDown() override {
    // The level's last save is written before the data folder goes.
    app->LoadScene("AfterTheLevel");
    Frames(1);
    Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
    GameSceneFixture::TearDown();
    services::AdProviderService::Reset();
    services::HouseAdNetwork::Reset();
  }
  int Progress(const char* quest) {
    return Player().QuestsData()->GetQuestProgression(quest, false).CurrentProgress;
  }
  template <typename M>
  M* Top() {
    return dynamic_cast<M*>(OpenPopup());
  }
  bool Tap(const char* name) { return presentation->Input().TapObject(ActiveScene(), name, 0); }
};

TEST_F(LevelResultsTest, AWonLevelMovesItsQuestsAndHandsOutItsReward) {
  SavePlayerAt(1);
  StartLevel();
  auto state = State();
  ASSERT_TRUE(state);
  const int kills = Progress(QuestGlobals::ACHIEVEMENT_KILL_ENEMIES_CAMPAIGN_ID);
  ASSERT_TRUE(PlayUntil([&] { return state->IsOver(); }, 90));
  ASSERT_TRUE(state->Victory().has_value());
  EXPECT_EQ(Progress(QuestGlobals::ACHIEVEMENT_KILL_ENEMIES_CAMPAIGN_ID) - kills,
            state->EnemiesInLevel());
  EXPECT_EQ(Progress(QuestGlobals::ACHIEVEMENT_LEVEL_COMPLETION_ID), 1);
  ASSERT_NE(state->GetQuestsProgressRecorder(), nullptr);
  EXPECT_TRUE(state->GetQuestsProgressRecorder()->GetAllQuestProgressRecords().empty())
      << "reset once the popups were asked for";

  Seconds(0.5);
  ASSERT_NE(Top<VictoryPopupModel>(), nullptr) << "no quest was far enough along to show";
  Seconds(1.5);  // the progress bar fills, then the first reward shows
  ASSERT_NE(Top<RewardPopupModel>(), nullptr);
  const std::uint64_t coins = Player().WalletData()->CurrentCurrency();
  ASSERT_TRUE(Tap("ClaimButton"));  // the double offer opens
  Seconds(0.4);
  ASSERT_NE(Top<DoubleRewardPopupModel>(), nullptr);
  ASSERT_TRUE(Tap("CloseButton"));  // declined
  Seconds(0.4);
  ASSERT_NE(Top<RewardPopupModel>(), nullptr);
  ASSERT_TRUE(Tap("ClaimButton"));
  Seconds(0.4);
  EXPECT_EQ(Player().WalletData()->CurrentCurrency() - coins, 20u);
  auto* victory = Top<VictoryPopupModel>();
  ASSERT_NE(victory, nullptr);
  EXPECT_TRUE(victory->RewardsShowCompleted());
  std::string switchedTo;
  auto switching = Game()->GetSceneManagerModel()->PreSceneSwitchRequestEvent().Subscribe(
      [&](const std::string& scene) { switchedTo = scene; });
  ASSERT_TRUE(Tap("NextLevelButton"));
  Frames(2);
  EXPECT_EQ(switchedTo, SceneGlobals::GAME);
}

TEST_F(LevelResultsTest, TheSecondDefeatOffersTheSkip) {
  SavePlayerAt(1, 1);
  StartLevel();
  auto state = State();
  ASSERT_TRUE(WaitUntil([&] { return state->IsOver(); }, 40));
  Seconds(0.5);
  auto* defeat = Top<DefeatPopupModel>();
  ASSERT_NE(defeat, nullptr);
  EXPECT_TRUE(defeat->CanSkipLevel());
  auto* view = MVCUtil::GetView<DefeatPopupView>(*defeat);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->SkipLevelButton()->Object().ActiveSelf());
}

}  // namespace
