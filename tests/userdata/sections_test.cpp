// The rules of the player data sections: levels, wallet, preferences, inventory, reward
// history and quests.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "progression/reward_globals.hpp"
#include "saveload/storage_dictionary.hpp"
#include "test_tables.hpp"

namespace player_test {
namespace {
using namespace sumfire::userdata;
using LevelState = UserLevelsData::LevelState;

// The milestone functions are static and take only a level, so this test needs no fixture. A level
// that is itself a milestone belongs to the block it opens: 5 gives next 10 and previous 5, not 5
// and 0. The next milestone is therefore greater than the level given, while the previous one may
// equal it.
TEST(Milestones, BlocksOfFive) {
  const std::tuple<int, int, int> cases[] = {{0, 5, 0},  {1, 5, 0},  {4, 5, 0},    {5, 10, 5},
                                             {7, 10, 5}, {9, 10, 5}, {10, 15, 10}, {123, 125, 120}};
  for (const auto& [level, next, previous] : cases) {
    EXPECT_EQ(UserLevelsData::GetNextMilestoneForLevel(level), next) << level;
    EXPECT_EQ(UserLevelsData::GetPreviousMilestoneForLevel(level), previous) << level;
  }
}

// The largest 32-bit level is 2147483647, and the last multiple of five below it is 2147483645,
// which is kLargest - 2. From there the usual step of five would give 2147483650, which does not
// fit, so the next milestone is held at the largest level. At that level itself, next equals the
// level, the one exception to next being greater.
TEST(Milestones, TheLastBlockBelowTheLargestLevelStopsAtIt) {
  constexpr int kLargest = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(UserLevelsData::GetNextMilestoneForLevel(kLargest - 3), kLargest - 2);
  EXPECT_EQ(UserLevelsData::GetNextMilestoneForLevel(kLargest - 2), kLargest);
  EXPECT_EQ(UserLevelsData::GetNextMilestoneForLevel(kLargest), kLargest);
  EXPECT_EQ(UserLevelsData::GetPreviousMilestoneForLevel(kLargest), kLargest - 2);
}

// Adding one to a signed integer at its maximum is undefined behaviour in C++, so each counter has
// to be checked before it is raised. The level, both streaks and the loss count are each driven
// from the limit here.
TEST_F(PlayerFixture, CountersAtTheLargestNumberStayThere) {
  constexpr int kLargest = std::numeric_limits<std::int32_t>::max();
  UserLevelsData levels;
  levels.CurrentLevel = kLargest;  // as read from a hand-edited save
  levels.CurrentWinStreak = kLargest;
  EXPECT_EQ(levels.ProgressToNextLevel(false), kLargest);
  EXPECT_EQ(levels.CurrentLevel, kLargest);
  EXPECT_EQ(levels.CurrentWinStreak, kLargest);
  // The longest streak was not set above, so it takes its value from the current streak during the
  // same call.
  EXPECT_EQ(levels.LongestWinStreak, kLargest);

  // The record is a local copy, so the edit below reaches the level data only through
  // SetLevelData.
  auto record = levels.GetLevelData(7);
  record.LossCount = kLargest;
  levels.SetLevelData(7, record);
  levels.AddLevelLostCounter(7);
  EXPECT_EQ(levels.GetLevelData(7).LossCount, kLargest);
}

// Plays four levels from level 0: three won at once, the fourth lost once and then won. The event
// lists, streaks and analytics checked below all follow from that sequence, so adding or removing
// a call changes several expected numbers.
TEST_F(PlayerFixture, WinStreaksStatesAndLevelEvents) {
  UserLevelsData levels;
  // These lists are declared before the subscriptions whose lambdas write to them by reference, so
  // they are destroyed after them.
  std::vector<std::pair<int, LevelState>> states;
  std::vector<std::pair<int, int>> progressed;
  auto onLevelStateChanged = levels.LevelStateChangedEvent().Subscribe(
      [&](int l, LevelState s) { states.emplace_back(l, s); });
  auto onLevelProgressed =
      levels.LevelProgressedEvent().Subscribe([&](int n, int p) { progressed.emplace_back(n, p); });
  for (int i = 0; i < 3; ++i) {
    // This two-argument form acts on the current level, so it has to come before
    // ProgressToNextLevel moves that level on.
    levels.AddLevelPlayAmount(1, 0);
    levels.ProgressToNextLevel(false);
  }
  levels.AddLevelPlayAmount(1, 0);
  levels.AddLevelLostCounter();
  EXPECT_EQ(levels.GetLevelData().RecordedLevelState,
            LevelState::Playing);   // a lost level stays Playing
  levels.AddLevelPlayAmount(1, 0);  // same state: no event
  levels.ProgressToNextLevel(false);
  // The streak went 3, then 0 at the loss, then 1 with the win that followed; the longest streak
  // keeps the 3.
  EXPECT_EQ(levels.CurrentWinStreak, 1);
  EXPECT_EQ(levels.LongestWinStreak, 3);
  EXPECT_EQ(levels.CurrentLevel, 4);
  // The event passes the new level first and the one just left second.
  EXPECT_EQ(progressed.back(), (std::pair<int, int>{4, 3}));
  EXPECT_EQ(states.size(), 8u);  // Playing and Beaten for each of the four levels
  // Level 3 is already Beaten, so setting the same state again raises no event and the count stays
  // at 8.
  levels.SetLevelState(3, LevelState::Beaten);
  EXPECT_EQ(states.size(), 8u);
  EXPECT_EQ(levels.GetTotalRecordedLevelsInState(LevelState::Beaten), 4);

  // Analytics carry the record as it was before closing, and the updated one for a loss.
  const auto* lost = analytics->Last("Level Lost");
  ASSERT_NE(lost, nullptr);
  // The loss count is raised before the event is sent, so the first loss reports 1 and not 0.
  EXPECT_EQ(lost->Parameters[2].Value, sumfire::services::AnalyticsValue(1));
  const auto* completed = analytics->Last("Level Completed");
  EXPECT_EQ(completed->Parameters[0].Value, sumfire::services::AnalyticsValue(3));
  // Level 3 was played twice, once before the loss and once after it. The state below still reads
  // Playing because the parameters are taken before the level is marked Beaten.
  EXPECT_EQ(completed->Parameters[1].Value, sumfire::services::AnalyticsValue(2));
  EXPECT_EQ(completed->Parameters[3].Value,
            sumfire::services::AnalyticsValue(std::string("Playing")));
  EXPECT_EQ(analytics->Count("Level Play"), 5u);

  // A skip changes no streak.
  levels.ProgressToNextLevel(true);
  // The skip moves on from level 4, which had no play, so its analytics state is NotReached rather
  // than Playing.
  EXPECT_EQ(levels.CurrentWinStreak, 1);
  EXPECT_EQ(analytics->Last("Level Skipped")->Parameters[3].Value,
            sumfire::services::AnalyticsValue(std::string("NotReached")));
  // Tracking entries for a level without a play are not recorded.
  sumfire::MathInputTrackData answer;
  levels.AddMathInputDataToLevel(42, answer);
  EXPECT_EQ(levels.GetLevelData(42).PlayAmount(), 0);
  // The five records are levels 0 to 3 and the skipped level 4. Neither the dropped answer nor the
  // read of level 42 just above creates a sixth.
  EXPECT_EQ(levels.GetAllLevelData().size(), 5u);
}

// A change event carries the new balance first and the old one second, and is raised only when the
// balance differs. Gaining 0, spending 0, a refused spend and setting the same amount all leave
// the list as it was.
TEST_F(PlayerFixture, WalletSpendsSaturatesAndFormats) {
  UserWalletData wallet;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> changes;
  auto onCurrentCurrencyChanged = wallet.CurrentCurrencyChangedEvent().Subscribe(
      [&](std::uint64_t n, std::uint64_t o) { changes.emplace_back(n, o); });
  wallet.GainCurrency(0);
  EXPECT_TRUE(changes.empty());
  wallet.GainCurrency(10);
  // Spending nothing succeeds, whereas asking for 11 out of 10 is refused whole and takes nothing.
  EXPECT_TRUE(wallet.SpendCurrency(0));
  EXPECT_FALSE(wallet.SpendCurrency(11));
  EXPECT_TRUE(wallet.SpendCurrency(4));
  EXPECT_EQ(changes, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{10, 0}, {6, 10}}));
  wallet.SetCurrencyAmount(6);
  EXPECT_EQ(changes.size(), 2u);
  wallet.SetCurrencyAmount(UINT64_MAX - 1);
  // Plain unsigned addition would wrap here: UINT64_MAX - 1 plus 5 comes to 3, which would wipe
  // out the player's balance.
  wallet.GainCurrency(5);
  EXPECT_EQ(wallet.CurrentCurrency(), UINT64_MAX);  // held, not wrapped round
  wallet.GainCurrency(5);
  EXPECT_EQ(wallet.CurrentCurrency(), UINT64_MAX);
  EXPECT_EQ(UserWalletData::CurrencyToString(999999), "999999");
  EXPECT_EQ(UserWalletData::CurrencyToString(1250000), "1.2M");
}

TEST_F(PlayerFixture, EffectStationsChangeTogetherAndMusicKeepsItsOwn) {
  UserPreferenceData preferences;
  preferences.SetPreferedEffectsStationSettings(StationSettings{true, 1.0f, 0.3f, false});
  EXPECT_EQ(preferences.GetPreferedEffectsStationSettings().Volume, 0.3f);
  EXPECT_EQ(preferences.GetPreferedMusicStationSettings().Volume, 0.75f);
  // Saving into a separate dictionary exposes the stored map, where keys 0 and 1 are the effect
  // stations. The getter returns one set of settings and could not show that both entries changed.
  auto station0 = std::make_shared<Orlo::SaveLoadSystem::StorageDictionary>("x", nullptr);
  preferences.Save(*station0);
  auto map = station0->LoadDict<std::int32_t, StationSettings>("StationSettingsKey");
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(map->At(0), map->At(1));
  EXPECT_TRUE(map->At(0).Muted);
}

TEST_F(PlayerFixture, InventoryCountsUsesAndEquips) {
  UserInventoryData inventory;
  std::vector<std::string> used, equipped;
  std::vector<std::pair<std::string, std::uint64_t>> added;
  auto onItemUsed =
      inventory.ItemUsedEvent().Subscribe([&](std::string id) { used.push_back(id); });
  auto onNewSkinEquiped =
      inventory.NewSkinEquipedEvent().Subscribe([&](std::string id) { equipped.push_back(id); });
  auto onItemAdded = inventory.ItemAddedEvent().Subscribe(
      [&](std::string id, std::uint64_t q) { added.emplace_back(id, q); });

  EXPECT_EQ(inventory.GetItemAmount("pu"), 0u);
  EXPECT_FALSE(inventory.UseItem("pu", true));  // never received
  // Adding a quantity of 0 still creates the item's collection and raises the added event, which
  // is why two additions are counted below. The wallet, by contrast, ignores a gain of 0.
  inventory.AddItem("pu", 0);
  EXPECT_NE(inventory.GetItemDataCollection("pu"), nullptr);
  inventory.AddItem("pu", 1);
  // The second argument says whether the item is consumed. With false the use still counts, with
  // its event and analytics, but the amount stays at 1.
  EXPECT_TRUE(inventory.UseItem("pu", false));
  EXPECT_EQ(inventory.GetItemAmount("pu"), 1u);
  EXPECT_TRUE(inventory.UseItem("pu", true));
  EXPECT_EQ(inventory.GetItemAmount("pu"), 0u);
  EXPECT_FALSE(inventory.UseItem("pu", true));
  EXPECT_EQ(used, (std::vector<std::string>{"pu", "pu"}));
  EXPECT_EQ(added.size(), 2u);
  EXPECT_EQ(analytics->Count("Used Item"), 2u);

  inventory.AddItem("skin_a", 1);
  inventory.EquipSkin("skin_a");
  inventory.EquipSkin("skin_a");
  EXPECT_EQ(equipped, (std::vector<std::string>{"skin_a"}));
  inventory.AddItem("pu", UINT64_MAX);
  // The amount is held at the maximum; wrapping would leave 2 items.
  inventory.AddItem("pu", 3);
  EXPECT_EQ(inventory.GetItemAmount("pu"), UINT64_MAX);
}

// Two separate reward objects with the same id merge into one collection: 50 coins each add up to
// 100, and the flag set on both counts twice.
TEST_F(PlayerFixture, RewardHistoryAddsQuantitiesAndCountsFlags) {
  UserRewardsData history;
  int claimed = 0;
  auto onRewardClaimed = history.RewardClaimedEvent().Subscribe(
      [&](std::shared_ptr<sumfire::progression::Reward>) { ++claimed; });
  for (int i = 0; i < 2; ++i) {
    auto reward = sumfire::progression::RewardGlobals::CreateReward("coins");
    reward->UseFlag("doubleable");
    history.RegisterRewardAsClaimed(reward);
  }
  auto collection = history.GetRewardDataCollection("coins");
  ASSERT_TRUE(collection);
  EXPECT_EQ(collection->Quantity(), 100u);
  EXPECT_EQ(collection->FlagUsage("doubleable"), 2u);
  EXPECT_EQ(claimed, 2);
  EXPECT_EQ(analytics->Count("Claimed Reward"), 2u);
  EXPECT_EQ(history.RewardDataCollections().size(), 1u);
}

// The achievement has three steps with goals 10, 15 and 20, at indexes 0 to 2. Claiming a
// completed step moves to the next one and keeps the progress, so 12 completes the first step but
// not the second. TryUpdateQuestProgress sets the total rather than adding to it.
TEST_F(PlayerFixture, AchievementStepsAndQuestRules) {
  UserQuestsData quests;
  std::vector<int> reached;
  auto onQuestGoalValueReached = quests.QuestGoalValueReachedEvent().Subscribe(
      [&](const sumfire::data::QuestData& q) { reached.push_back(q.GoalProgress()); });
  EXPECT_FALSE(quests.ActivateQuest("ach"));  // already active from the start
  EXPECT_FALSE(quests.ActivateQuest("missing"));
  EXPECT_FALSE(quests.ActivateQuest(""));
  EXPECT_FALSE(quests.TryIncreaseQuestProgress("ach", 0));
  EXPECT_FALSE(quests.TryClaimQuest("ach"));  // not completed

  EXPECT_TRUE(quests.TryUpdateQuestProgress("ach", 12));  // goal 10: completed
  sumfire::data::QuestData claimed;
  ASSERT_TRUE(quests.TryClaimQuest("ach", claimed));
  EXPECT_EQ(claimed.GoalProgress(), 15);  // shows the new step's goal
  auto step1 = quests.GetQuestProgression("ach", true);
  EXPECT_EQ(step1.QuestIndex, 1);
  EXPECT_FALSE(step1.IsCompleted);
  EXPECT_EQ(step1.CurrentProgress, 12);
  EXPECT_TRUE(quests.TryUpdateQuestProgress("ach", 15));
  EXPECT_TRUE(quests.TryClaimQuest("ach"));
  EXPECT_EQ(quests.GetQuestProgression("ach", true).QuestData.GoalProgress(), 20);
  EXPECT_TRUE(quests.TryUpdateQuestProgress("ach", 25));
  EXPECT_TRUE(quests.TryClaimQuest("ach"));
  auto last = quests.GetQuestProgression("ach", true);
  EXPECT_EQ(last.QuestIndex, 2);
  EXPECT_TRUE(last.IsFinished);  // at its step limit it stays finished
  // With true as the second argument the progress is capped at the step's goal, 20; with false the
  // stored 25 comes back.
  EXPECT_EQ(last.CurrentProgress, 20);
  EXPECT_EQ(quests.GetQuestProgression("ach", false).CurrentProgress, 25);
  EXPECT_FALSE(quests.TryClaimQuest("ach"));

  // "Quest Completed" is sent on every update that leaves the quest complete.
  analytics->Clear();
  EXPECT_TRUE(quests.TryUpdateQuestProgress("q_start", 6));
  EXPECT_TRUE(quests.TryUpdateQuestProgress("q_start", 7));
  EXPECT_EQ(analytics->Count("Quest Completed"), 2u);
  EXPECT_EQ(analytics->Count("Quest Progressed"), 2u);
  // The goal event also repeats on each completing update: 10, 15 and 20 come from the
  // achievement's steps, and the two 5s from q_start being set to 6 and then 7.
  EXPECT_EQ(reached, (std::vector<int>{10, 15, 20, 5, 5}));
  EXPECT_EQ(quests.GetCompletedQuestsData(false).size(), 1u);  // q_start; ach is claimed
  EXPECT_EQ(quests.GetCompletedQuestsData(true).size(), 2u);
  EXPECT_EQ(quests.GetActiveQuestsData(false).size(), 0u);

  // Negative progress is held at 0; a quest that is not active changes nothing.
  EXPECT_TRUE(quests.TryUpdateQuestProgress("q_start", -4));
  EXPECT_EQ(quests.GetQuestProgression("q_start", false).CurrentProgress, 0);
  EXPECT_FALSE(quests.TryUpdateQuestProgress("q_later", 1));
  auto inactive = quests.GetQuestProgression("q_later", false);
  // The quest is known to the table, so the answer is valid although the quest is inactive. Asking
  // for it does not activate it.
  EXPECT_TRUE(inactive.IsValidResponseToID);
  EXPECT_FALSE(quests.IsQuestActive("q_later"));
}

// Claiming normally raises the step index by one, which would overflow from the largest integer.
// The index has to be brought within the table's steps first, so completion is judged against the
// last step and the claim ends at index 2.
TEST_F(PlayerFixture, ClaimingASavedStepAtTheLargestIndexStaysWithinTheSteps) {
  auto saved = std::make_shared<Orlo::SaveLoadSystem::StorageDictionary>("Quests", nullptr);
  saved->SaveValue(QuestProgress::STORAGE_QUEST_ID_KEY, std::string("ach"));
  saved->SaveValue(QuestProgress::STORAGE_PROGRESS_KEY, std::int32_t{25});
  saved->SaveValue(QuestProgress::STORAGE_FINISHED_KEY, false);
  saved->SaveValue(QuestProgress::STORAGE_ACTIVE_QUEST_INDEX_KEY,
                   std::numeric_limits<std::int32_t>::max());
  QuestProgress progress(*saved);
  ASSERT_TRUE(progress.IsCompleted());  // the goal of the last step, 20
  EXPECT_TRUE(progress.TrySetClaimed());
  EXPECT_EQ(progress.QuestIndex(), 2);
  EXPECT_EQ(progress.QuestData().GoalProgress(), 20);
}

TEST_F(PlayerFixture, AQuestTakenOutOfTheTableIsDroppedAtTheNextLookup) {
  {
    auto player = LoadPlayer();
    player->QuestsData()->ActivateQuest("q_later");
    LastStorage().Save(true);
  }
  // The next version of the table no longer has q_later.
  std::string without = kQuests;
  // Cuts from the first mention of q_later up to skin_q, so the q_later entry must sit directly
  // before skin_q in kQuests. If skin_q were not found, the second substr would throw
  // std::out_of_range.
  without = without.substr(0, without.find("q_later")) + without.substr(without.find("skin_q"));
  sumfire::SessionSettings::Request<sumfire::data::QuestsSettings>()->SetItemsDatabase(
      sumfire::data::StaticDatabaseParser::ParseDatabase<sumfire::data::QuestData>(without));
  auto player = LoadPlayer();
  // The start-up activation looks quests up, which already drops the stale entry.
  EXPECT_FALSE(player->QuestsData()->IsQuestActive("q_later"));
  // The two quests left are ach and q_start, which are active from the start.
  EXPECT_EQ(player->QuestsData()->ProgressingQuests().size(), 2u);
}

TEST_F(PlayerFixture, WithoutRankSettingsExperienceKeepsAccumulating) {
  sumfire::engine::ScopedLogCapture log(true);
  // This table has a rank entry but no experience threshold, so 240 points leave the rank at 1
  // while the total still grows and is saved.
  sumfire::SessionSettings::Request<sumfire::data::UserStatSettings>()->SetItemsDatabase(
      sumfire::data::StaticDatabaseParser::ParseDatabase<sumfire::data::StatSettingsData>(
          "campaignSettings -> ranks.levels.1.enemy_count = 3\n"));
  auto player = LoadPlayer();
  auto& stats = *player->StatsData();
  // The setter takes the new total, not a gain, so the current value is added by the caller.
  stats.SetUserCampaignRankXP(stats.CampaignRankXP() + 120);
  stats.SetUserCampaignRankXP(stats.CampaignRankXP() + 120);
  EXPECT_EQ(stats.CampaignRankXP(), 240.0f);
  EXPECT_EQ(stats.CampaignRank(), 1);
  LastStorage().Save(true);

  // With the table back, the saved experience gives its rank.
  sumfire::SessionSettings::Request<sumfire::data::UserStatSettings>()->SetItemsDatabase(
      sumfire::data::StaticDatabaseParser::ParseDatabase<sumfire::data::StatSettingsData>(kStats));
  auto reloaded = LoadPlayer();
  EXPECT_EQ(reloaded->StatsData()->CampaignRankXP(), 240.0f);
  // Setting the same 240 again lets the rank be worked out against the restored table, where that
  // total reaches rank 2.
  reloaded->StatsData()->SetUserCampaignRankXP(reloaded->StatsData()->CampaignRankXP());
  EXPECT_EQ(reloaded->StatsData()->CampaignRank(), 2);
}

}  // namespace
}  // namespace player_test
