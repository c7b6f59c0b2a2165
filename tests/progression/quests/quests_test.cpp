// The quest trackers advancing from their own game events and from no others, the recorder of
// what moved during a level, and the choice of the quests shown at the level's end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../gameplay/campaign/level_test_support.hpp"
#include "../../userdata/player_data_sandbox.hpp"
#include "data/database/static_database.hpp"
#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"
#include "gameplay/campaign/challenger_event.hpp"
#include "gameplay/combat/enemy_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "progression/quests/quest_globals.hpp"
#include "progression/quests/quest_trackers.hpp"
#include "progression/quests/quests_progress_recorder.hpp"
#include "progression/reward_globals.hpp"
#include "progression/rewards_processor.hpp"
#include "progression/skin_utils.hpp"
#include "saveload/storage.hpp"
#include "services/analytics/analytics.hpp"
#include "userdata/user_data.hpp"

namespace sumfire {
namespace {

using progression::QuestGlobals;
using progression::QuestsProgressRecorder;
using progression::RewardGlobals;

// Game events go in at one end and quest counts come out at the other: the tests kill enemies, end
// challengers, process rewards and use items, and the trackers turn these into progress in the
// player's quest data. Each quest below is active from the start, so comparing the full map of
// moved quests shows what advanced and also what stayed still. The databases must be installed
// before the player is loaded, and the trackers are built from that player. The recorder and the
// popup choice are driven by changing quest progress directly, without trackers.
constexpr const char* kQuests = R"(DATABASE -> version = 1
kills -> type = kill_enemies
kills -> goal = 10
kills -> tags = activate_at_start
kills_small -> type = kill_enemies
kills_small -> goal = 1
kills_small -> tags = activate_at_start
levels -> type = progress_level
levels -> goal = 5
levels -> tags = activate_at_start
beaten -> type = reach_level_state
beaten -> type.level_state = BEATEN
beaten -> goal = 5
beaten -> tags = activate_at_start
skipped -> type = reach_level_state
skipped -> type.level_state = skipped
skipped -> goal = 5
skipped -> tags = activate_at_start
no_state -> type = reach_level_state
no_state -> goal = 5
no_state -> tags = activate_at_start
any_challenger -> type = challenger
any_challenger -> goal = 5
any_challenger -> tags = activate_at_start
challenger_b -> type = challenger
challenger_b -> type.skin_id = skin_b
challenger_b -> goal = 5
challenger_b -> tags = activate_at_start
not_challenger -> type.skin_id = skin_b
not_challenger -> goal = 5
not_challenger -> tags = activate_at_start
power_ups -> type = item_usage
power_ups -> type.item_type = power_up
power_ups -> goal = 5
power_ups -> tags = activate_at_start
one_power_up -> type = item_usage
one_power_up -> type.item_id = pu
one_power_up -> goal = 5
one_power_up -> tags = activate_at_start
skins_used -> type = item_usage
skins_used -> type.item_type = skin
skins_used -> goal = 5
skins_used -> tags = activate_at_start
doubled_coins -> type = process_reward
doubled_coins -> type.reward_type = currency
doubled_coins -> type.used_flags = doubleable
doubled_coins -> goal = 5
doubled_coins -> tags = activate_at_start
any_reward -> type = process_reward
any_reward -> goal = 50
any_reward -> tags = activate_at_start
)";

// The quantity of huge_skip is above 2147483647, the largest 32-bit signed value, so it tests the
// cap as well as the count.
constexpr const char* kRewards = R"(coins -> reward.type = currency
coins -> quantity = 20
coins -> feature_flags = doubleable
win -> reward.type = level_progress
win -> reward.param = win
win -> quantity = 1
skip -> reward.type = level_progress
skip -> reward.param = skip
skip -> quantity = 1
huge_skip -> reward.type = level_progress
huge_skip -> reward.param = skip
huge_skip -> quantity = 4000000000
)";

// Two items share the type power_up, so a quest matching by type and one matching by identifier
// end with different counts.
constexpr const char* kItems = R"(pu -> type = power_up
pu -> consumeable = true
other_pu -> type = power_up
other_pu -> consumeable = true
skin_a -> type = skin
skin_default -> type = skin
)";

struct QuestsTest : campaign_test::LevelFixture, testing::PlayerDataSandbox {
  std::shared_ptr<userdata::UserData> player;
  std::vector<std::unique_ptr<progression::BaseQuestsTracker>> trackers;

  // The order matters: the databases come first because the player is loaded against them, and the
  // level fixture comes before the trackers because the challenger tracker is given its line.
  void SetUp() override {
    InstallPlayerData({.quests = kQuests, .rewards = kRewards, .items = kItems},
                      "sumfire_quests_tests");
    LevelFixture::SetUp();
    player = LoadPlayer();
    const auto& quests = player->QuestsData();
    trackers.push_back(std::make_unique<progression::ChallengerQuestsTracker>(quests, line));
    trackers.push_back(
        std::make_unique<progression::LevelQuestsTracker>(quests, player->LevelsData()));
    trackers.push_back(std::make_unique<progression::EnemyKillQuestsTracker>(quests));
    trackers.push_back(
        std::make_unique<progression::ItemUsageQuestsTracker>(quests, player->InventoryData()));
    trackers.push_back(
        std::make_unique<progression::ProcessRewardQuestsTracker>(quests, player->RewardsData()));
  }
  // Trackers are cleaned while the player data and the level they were built on still exist; the
  // installed databases go last.
  void TearDown() override {
    CleanTrackers();
    player->Clean();
    LevelFixture::TearDown();
    RemovePlayerData();
  }
  // A test may call this midway. The list is emptied, so the second call from TearDown finds
  // nothing to clean.
  void CleanTrackers() {
    for (auto& tracker : trackers) tracker->Clean();
    trackers.clear();
  }
  // With false the count is not cut at the goal: kills_small has a goal of 1 and reads 5 after
  // five kills.
  int Progress(const std::string& id) {
    return player->QuestsData()->GetQuestProgression(id, false).CurrentProgress;
  }
  // Every quest that moved, with its raw progress.
  std::map<std::string, int> Moved() {
    std::map<std::string, int> moved;
    // Completed quests have to be in this list too, or kills_small would drop out of the map after
    // its first kill. Quests at zero are left out, so an unexpected entry fails the comparison.
    for (const auto& quest : player->QuestsData()->GetActiveQuestsData(true))
      if (int p = Progress(quest.DataID()); p != 0) moved[quest.DataID()] = p;
    return moved;
  }
  void KillEnemies(int count) {
    for (int i = 0; i < count; ++i) {
      auto enemy = MakeEntity<EnemyModel>(level.clock, engine::Vector2{0, 3}, 0.0f);
      enemy->Lives()->Kill(nullptr);
    }
  }
  void BeatChallenger(const std::string& skin) {
    Enqueue<gameplay::ChallengerEvent>(std::make_shared<gameplay::ChallengerEventEventData>(
        skin, gameplay::ChallengerAI::Difficulty::Beginner, 4));
    line->Up();
    auto challenger = std::dynamic_pointer_cast<gameplay::ChallengerEvent>(line->CurrentEvent());
    // A failed ASSERT leaves only this helper, not the test that called it; the map comparison
    // after the call then fails as well.
    ASSERT_TRUE(challenger);
    challenger->EndEvent();
  }
};

using Moves = std::map<std::string, int>;

TEST_F(QuestsTest, KillsAdvanceEveryKillQuestIncludingACompleteOneAndNothingElse) {
  KillEnemies(5);
  EXPECT_EQ(Moved(), (Moves{{"kills", 5}, {"kills_small", 5}}));
  EXPECT_TRUE(player->QuestsData()->GetQuestProgression("kills_small", true).IsCompleted);
  // An enemy made before the tracker counts too; a cleaned tracker counts nothing.
  CleanTrackers();
  KillEnemies(2);
  EXPECT_EQ(Progress("kills"), 5);
}

TEST_F(QuestsTest, WinningAndSkippingAdvanceTheirLevelQuests) {
  auto& rewards = *player->RewardsProcessor();
  rewards.Process(RewardGlobals::CreateReward("win"));
  // One win moves three quests through two routes: levels and beaten follow the level data,
  // any_reward follows the processed reward. no_state names no level state and stays at zero.
  EXPECT_EQ(Moved(), (Moves{{"levels", 1}, {"beaten", 1}, {"any_reward", 1}}));
  rewards.Process(RewardGlobals::CreateReward("skip"));
  // The skip moves levels to 2 but leaves beaten at 1, so a skipped level counts as progress and
  // not as a win.
  EXPECT_EQ(Moved(), (Moves{{"levels", 2}, {"beaten", 1}, {"skipped", 1}, {"any_reward", 2}}));
}

TEST_F(QuestsTest, AHugeSkipIsCappedAndStillCountsOnce) {
  player->RewardsProcessor()->Process(RewardGlobals::CreateReward("huge_skip"));
  EXPECT_EQ(player->LevelsData()->CurrentLevel,
            static_cast<int>(progression::RewardsProcessor::MAX_LEVEL_PROGRESS_UNITS));
  // One processed reward is one step, whatever its quantity, while levels moves by each level
  // gained, here 1000.
  EXPECT_EQ(Progress("any_reward"), 1);
  EXPECT_EQ(Progress("levels"), 1000);
}

TEST_F(QuestsTest, ChallengersAdvanceBySkinAndOtherTypesWithASkinNever) {
  BeatChallenger("skin_b");
  // any_challenger has no skin and accepts each one. not_challenger asks for skin_b but has no
  // challenger type, so the skin alone does not move it.
  EXPECT_EQ(Moved(), (Moves{{"any_challenger", 1}, {"challenger_b", 1}}));
  BeatChallenger("skin_a");
  EXPECT_EQ(Moved(), (Moves{{"any_challenger", 2}, {"challenger_b", 1}}));
}

TEST_F(QuestsTest, UsedItemsMatchTheirGivenIdentifierAndType) {
  auto& inventory = *player->InventoryData();
  inventory.AddItem("pu", 2);
  inventory.AddItem("other_pu", 1);
  inventory.AddItem("skin_a", 1);
  inventory.UseItem("pu", true);
  inventory.UseItem("other_pu", true);
  inventory.UseItem("skin_a", false);
  // Adding items moved nothing; only the three uses count. Both power-ups match by type, giving 2,
  // and only pu matches the identifier, giving 1.
  EXPECT_EQ(Moved(), (Moves{{"power_ups", 2}, {"one_power_up", 1}, {"skins_used", 1}}));
  // Nothing left to use: no event, no progress.
  EXPECT_FALSE(inventory.UseItem("other_pu", true));
  EXPECT_EQ(Progress("power_ups"), 2);
}

TEST_F(QuestsTest, OnlyADoubledCurrencyRewardAdvancesTheDoubledQuest) {
  auto& rewards = *player->RewardsProcessor();
  rewards.Process(RewardGlobals::CreateReward("coins"));
  EXPECT_EQ(Moved(), (Moves{{"any_reward", 1}}));
  auto doubled = RewardGlobals::CreateReward("coins");
  // The flag must be used before processing. The first coins reward could have been doubled but
  // was not, so it moved any_reward alone.
  ASSERT_TRUE(doubled->UseFlag(RewardGlobals::FLAG_DOUBLEABLE));
  rewards.Process(doubled);
  EXPECT_EQ(Moved(), (Moves{{"any_reward", 2}, {"doubled_coins", 1}}));
  // A processed reward is sealed: neither doubled nor flagged afterwards.
  auto plain = RewardGlobals::CreateReward("coins");
  rewards.Process(plain);
  EXPECT_FALSE(plain->OverrideQuantity(40));
  EXPECT_FALSE(plain->UseFlag(RewardGlobals::FLAG_DOUBLEABLE));
  // Three rewards of 20 make 60: using the flag marks a reward without changing its quantity, and
  // the refused override to 40 adds nothing.
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 60u);
}

TEST_F(QuestsTest, TheRecorderKeepsOneRecordPerQuestAndIgnoresMovesPastTheGoal) {
  QuestsProgressRecorder recorder(player->QuestsData());
  auto& quests = *player->QuestsData();
  quests.TryUpdateQuestProgress("levels", 3);
  // Drops the record of the jump to 3, so tracking starts from 3 and not from 0.
  recorder.ResetTracking();
  quests.TryIncreaseQuestProgress("levels", 1);
  quests.TryIncreaseQuestProgress("kills", 2);
  quests.TryIncreaseQuestProgress("levels", 1);  // 4 -> 5, the goal
  quests.TryIncreaseQuestProgress("kills_small", 0);
  quests.TryUpdateQuestProgress("kills_small", 1);
  quests.TryIncreaseQuestProgress("kills_small", 1);  // 1 -> 2, past the goal of 1
  const auto records = recorder.GetAllQuestProgressRecords();
  // Six calls since the reset leave three records, in the order in which the quests first moved.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].QuestID, "levels");
  EXPECT_EQ(records[0].OriginalProgressValue, 3);
  // levels went from 3 to 5 in two steps, yet the delta is 1 and not 2: the steps are not summed
  // into the record.
  EXPECT_EQ(records[0].QuestProgressDelta, 1);
  EXPECT_EQ(records[1].QuestID, "kills");
  EXPECT_EQ(records[2].QuestID, "kills_small");
  EXPECT_EQ(records[2].OriginalProgressValue, 0);
  quests.TryIncreaseQuestProgress("levels", 1);  // 5 -> 6: not recorded
  EXPECT_EQ(recorder.GetQuestProgressRecord("levels").QuestProgressDelta, 1);

  const auto blank = recorder.GetQuestProgressRecord("unknown");
  // A lookup by identifier that finds nothing still returns a record carrying the requested
  // identifier, with an empty type. The predicate search below has no identifier to give back, so
  // its blank one is empty.
  EXPECT_EQ(blank.QuestID, "unknown");
  EXPECT_TRUE(blank.QuestType.empty());
  EXPECT_EQ(
      recorder.GetFirstQuestProgressRecord([](const auto& r) { return r.QuestID == "x"; }).QuestID,
      "");
  // After this the recorder holds no records and takes no new ones: the move of kills from 2 to 3
  // leaves the list empty.
  recorder.Clean();
  quests.TryIncreaseQuestProgress("kills", 1);
  EXPECT_TRUE(recorder.GetAllQuestProgressRecords().empty());
}

TEST(QuestPopupChoice, TaggedFirstThenCompleteAtMostThree) {
  using namespace data;
  // The quest data below is created without arguments and finds its quests through these settings,
  // so they must be filled first.
  SessionSettings::Request<QuestsSettings>()->SetItemsDatabase(
      StaticDatabaseParser::ParseDatabase<QuestData>(R"(DATABASE -> version = 1
plain -> goal = 4
plain -> tags = activate_at_start
half -> goal = 4
half -> tags = activate_at_start, show_recorded_after~50
full -> goal = 4
full -> tags = activate_at_start, show_recorded_after~100
broken -> goal = 4
broken -> tags = activate_at_start, show_recorded_after~most
tagged_a -> goal = 4
tagged_a -> tags = activate_at_start, always_show_recorded
tagged_b -> goal = 4
tagged_b -> tags = activate_at_start, always_show_recorded
)"));
  auto quests = std::make_shared<userdata::UserQuestsData>();
  // Created before the moves, because it records changes as they happen.
  QuestsProgressRecorder recorder(quests);
  // half reaches 2/4, full 4/4 (complete), the tagged ones 1/4; plain and broken move too.
  for (const char* id : {"plain", "broken", "half", "tagged_a", "full", "tagged_b"})
    quests->TryIncreaseQuestProgress(id, 1);
  quests->TryIncreaseQuestProgress("half", 1);
  quests->TryIncreaseQuestProgress("full", 3);
  auto ids = [&](int max) {
    std::vector<std::string> chosen;
    for (const auto& r : QuestGlobals::SelectQuestPopupRecords(recorder, *quests, max))
      chosen.push_back(r.QuestID);
    return chosen;
  };
  // full moved before tagged_b, but the always-shown quests still come first. They keep the order
  // in which they moved.
  EXPECT_EQ(ids(3), (std::vector<std::string>{"tagged_a", "tagged_b", "full"}));
  // A larger limit adds only half, whose 2 of 4 is exactly its threshold of 50 percent, so the
  // threshold is inclusive. It stands behind full although it moved earlier. plain has no display
  // tag and the threshold of broken is not a number, so neither appears.
  EXPECT_EQ(ids(10), (std::vector<std::string>{"tagged_a", "tagged_b", "full", "half"}));
  EXPECT_TRUE(ids(0).empty());
  // The settings are reached through static calls and would outlast this test. Only EXPECT checks
  // come before, so a failed one does not skip this line.
  SessionSettings::Clear(false);
}

}  // namespace
}  // namespace sumfire
