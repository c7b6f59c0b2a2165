// A campaign level's end as a child meets it: the quests its kills and its win moved, the
// victory popup with the level's reward (claimed after declining the double offer), the next
// level, and the defeat popup's skip from the second loss on.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/core/mvc_util.hpp"
#include "game_scene_support.hpp"
#include "gameplay/campaign/spawn_mobs_event.hpp"
#include "progression/quests/quest_globals.hpp"
#include "scenes/scene_manager.hpp"
#include "services/ads/ad_provider_service.hpp"
#include "services/ads/house_ad_network.hpp"
#include "ui/quests/quest_popup_model.hpp"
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

// A child who taps at once and on every frame: "next level" while the bar still fills, then
// whatever the top popup offers. The rewards are booked first, the scene switches once, and the
// next level starts fresh with its power-up choice and a question in time to answer it.
TEST_F(LevelResultsTest, TappingThroughTheResultsAtOnceStartsTheNextLevelOnceAndAfresh) {
  SavePlayerAt(1);
  StartLevel();
  const auto won = State();
  ASSERT_TRUE(PlayUntil([&] { return won->IsOver(); }, 90));
  ASSERT_TRUE(won->Victory().has_value());
  const std::uint64_t coins = Player().WalletData()->CurrentCurrency();
  int switches = 0;
  auto switching = Game()->GetSceneManagerModel()->PreSceneSwitchRequestEvent().Subscribe(
      [&](const std::string&) { ++switches; });
  const std::map<std::string, const char*> buttonOf = {
      {VictoryPopupModel::POPUP_ID, "NextLevelButton"},
      {RewardPopupModel::POPUP_ID, "ClaimButton"},
      {DoubleRewardPopupModel::POPUP_ID, "CloseButton"},
      {QuestPopupModel::POPUP_ID, "ContinueButton"}};
  for (int frame = 0; frame < 20 * 60 && State() == won; ++frame) {
    if (BasePopupModel* top = OpenPopup()) {
      auto button = buttonOf.find(top->PopupModelID());
      ASSERT_NE(button, buttonOf.end()) << top->PopupModelID();
      Tap(button->second);
      if (top->PopupModelID() == VictoryPopupModel::POPUP_ID) {
        EXPECT_TRUE(switches == 0 || dynamic_cast<VictoryPopupModel*>(top)->RewardsShowCompleted())
            << "the level is left only once its rewards were handed out";
      }
    }
    Frames(1);
  }
  switching.Reset();
  auto next = State();
  ASSERT_TRUE(next && next != won) << "the next level started";
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(Player().WalletData()->CurrentCurrency() - coins, 20u);
  EXPECT_EQ(Player().LevelsData()->CurrentLevel, 2);
  EXPECT_FALSE(next->IsOver());
  EXPECT_EQ(TimelinePosition(), -1) << "the new level waits for its opening zoom";
  ASSERT_TRUE(WaitUntil([&] { return CurrentEventIs<gameplay::SpawnMobsEvent>(); }, 5));
  EXPECT_TRUE(next->GetMathInputFieldModel()->IsDisplayingQuiz());
  EXPECT_FALSE(next->IsOver());
  EXPECT_FLOAT_EQ(next->Timekeeper()->TimeScale, 1.0f);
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

// Only a beaten or skipped level moves the rank, and then every loss of it counts: a skip after
// the second defeat, with nothing answered, costs two losses' experience and a rank.
TEST_F(LevelResultsTest, ASkipAfterTwoDefeatsCostsTheLossesInRankExperience) {
  SavePlayerAt(1, 1,
               [](userdata::UserData& player) { player.StatsData()->SetUserCampaignRankXP(720); });
  services::HouseAdSettings ads;
  ads.LoadDelaySeconds = 0;
  services::HouseAdNetwork::Instance().SetSettings(ads);
  services::HouseAdNetwork::Instance().AttachTo(*app);
  services::AdProviderService::Instance().AttachTo(*app);
  StartLevel();
  auto state = State();
  ASSERT_TRUE(state);
  EXPECT_EQ(Player().StatsData()->CampaignRank(), 3);
  ASSERT_TRUE(WaitUntil([&] { return state->IsOver(); }, 40));
  ASSERT_TRUE(state->Defeat() && state->Defeat()->CanSkip);
  EXPECT_FLOAT_EQ(Player().StatsData()->CampaignRankXP(), 720.0f) << "a defeat alone moves nothing";
  Seconds(0.5);
  ASSERT_TRUE(Tap("SkipLevelButton"));
  Seconds(ads.RewardedSeconds + 0.5);  // the skip's ad, watched to its end
  EXPECT_EQ(Player().LevelsData()->GetLevelData(1).RecordedLevelState,
            userdata::UserLevelsData::LevelState::Skipped);
  EXPECT_EQ(Player().LevelsData()->CurrentLevel, 2);
  EXPECT_FLOAT_EQ(Player().StatsData()->CampaignRankXP(), 720.0f - 2 * 250.0f);
  EXPECT_EQ(Player().StatsData()->CampaignRank(), 1);
}

}  // namespace
