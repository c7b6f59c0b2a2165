// The player's data: a new player, the full round trip through the save file, and the pause
// save pass.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "progression/reward_globals.hpp"
#include "progression/rewards_processor.hpp"
#include "test_tables.hpp"

namespace player_test {
namespace {
using namespace sumfire::userdata;
using LevelState = UserLevelsData::LevelState;
using sumfire::progression::RewardGlobals;

// What the file holds once the background writes are done.
std::string ReadAll(const std::filesystem::path& path) {
  // Writes run in the background, so reading without this wait could find an older text or no file
  // yet.
  Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
  // The result is dereferenced without a check, so call this only for a file that has been saved.
  return *sumfire::engine::ReadFileText(path);
}

TEST_F(PlayerFixture, ANewPlayerStartsWithDefaults) {
  auto player = LoadPlayer();
  EXPECT_EQ(player->LevelsData()->CurrentLevel, 0);
  EXPECT_EQ(player->LevelsData()->CurrentWinStreak, 0);
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 0u);
  // The 10 comes from ranks.start_xp in the stats table, which is still below the 100 needed for
  // rank 2.
  EXPECT_EQ(player->StatsData()->CampaignRankXP(), 10.0f);
  EXPECT_EQ(player->StatsData()->CampaignRank(), 1);
  EXPECT_EQ(player->PreferedData()->GetPreferedMusicStationSettings(),
            (StationSettings{false, 1.0f, 0.75f, true}));
  EXPECT_EQ(player->PreferedData()->GetPreferedEffectsStationSettings(),
            (StationSettings{false, 1.0f, 1.0f, false}));
  EXPECT_FALSE(player->PreferedData()->UsesDyslexicFont());
  EXPECT_EQ(player->InventoryData()->GetItemAmount("skin_default"), 1u);
  EXPECT_EQ(player->InventoryData()->SkinIDEquiped(), "skin_default");
  // Every "activate_at_start" quest is active, in table order.
  std::vector<std::string> active;
  for (const auto& quest : player->QuestsData()->GetActiveQuestsData(true))
    active.push_back(quest.DataID());
  EXPECT_EQ(active, (std::vector<std::string>{"q_start", "ach"}));
  // One event for each quest activated at the start, q_start and ach.
  EXPECT_EQ(analytics->Count("Quest Started"), 2u);
  EXPECT_NE(player->RewardsProcessor(), nullptr);
}

// Changes the levels, wallet, stats, preferences, inventory, rewards and quests of one player,
// saves, and then checks a second player loaded from the file. The values differ from the defaults
// wherever a lost value could otherwise pass as a loaded one.
TEST_F(PlayerFixture, EverySectionSurvivesTheSaveFile) {
  {
    auto player = LoadPlayer();
    auto& levels = *player->LevelsData();
    // Opens a play with rank 2 and 10.5 xp on level 0. The answer and the event added below belong
    // to this play, so they have to come before the next AddLevelPlayAmount.
    levels.AddLevelPlayAmount(2, 10.5f);
    sumfire::MathInputTrackData answer;
    answer.EquationString = "7*3";
    answer.Answer = 21;
    answer.FakeAnswers = {20, 22.5f};
    answer.UserAnswer = 21;
    answer.IsFinished = true;
    answer.TimeToGiveAnswer = 1.25;
    levels.AddMathInputDataToLevel(answer);
    sumfire::TimelineEventTrackData event;
    event.EventType = sumfire::Type::Of<UserData>();
    event.UnscaledTimeSpentInEvent = 4.5;
    event.ScaledTimeSpentInEvent = 2.25;
    levels.AddEventTrackDataToLevel(event);
    levels.AddLevelLostCounter();
    levels.AddLevelPlayAmount(3, 120.0f);
    // False records level 0 as beaten; the true further down records level 1 as skipped. Both move
    // the player on, so the current level ends at 2.
    levels.ProgressToNextLevel(false);
    levels.AddLevelPlayAmount(3, 130.0f);
    levels.ProgressToNextLevel(true);

    player->WalletData()->GainCurrency(1234);
    // Sets the xp instead of adding to it: the check after loading reads 180, not 190.
    player->StatsData()->SetUserCampaignRankXP(180);
    player->PreferedData()->SetPreferedMusicStationSettings(
        StationSettings{true, 0.5f, 0.25f, true});
    player->PreferedData()->SetPreferedEffectsStationSettings(
        StationSettings{false, 1.5f, 0.5f, false});
    player->PreferedData()->SetUsesDyslexicFont(true);
    player->InventoryData()->AddItem("pu", 4);
    player->InventoryData()->AddItem("skin_a", 1);
    player->InventoryData()->EquipSkin("skin_a");
    auto coins = RewardGlobals::CreateReward("coins");
    // Using the flag is only counted and does not change the quantity, which stays 50 unless it is
    // overridden. The count is read back from the reward history after loading.
    coins->UseFlag("doubleable");
    player->RewardsProcessor()->PushToProcess(coins);
    // 12 is past the goal of 10, so the claim on the next line can succeed. The claim keeps the
    // progress, which is still 12 afterwards.
    player->QuestsData()->TryUpdateQuestProgress("ach", 12);
    player->QuestsData()->TryClaimQuest("ach");  // step 1, goal 15; queues the quest's reward
    player->QuestsData()->ActivateQuest("q_later");
    player->QuestsData()->TryUpdateQuestProgress("q_later", 2);
    LastStorage().Save(true);
  }
  auto player = LoadPlayer();
  const auto& levels = *player->LevelsData();
  EXPECT_EQ(levels.CurrentLevel, 2);
  // Two levels were passed, one beaten and one skipped, yet the streak is 1, so not both of them
  // count towards it.
  EXPECT_EQ(levels.CurrentWinStreak, 1);
  EXPECT_EQ(levels.LongestWinStreak, 1);
  // Level 0 was played twice, first with a loss and then with a win, which gives one loss, two
  // plays and the state Beaten.
  const auto first = levels.GetLevelData(0);
  EXPECT_EQ(first.RecordedLevelState, LevelState::Beaten);
  EXPECT_EQ(first.LossCount, 1);
  ASSERT_EQ(first.PlayAmount(), 2);
  const auto play = first.AllPlayData()[0];
  EXPECT_EQ(play.Rank(), 2);
  EXPECT_EQ(play.RankXP(), 10.5f);
  ASSERT_EQ(play.MathTrackData.size(), 1u);
  EXPECT_EQ(play.MathTrackData[0].EquationString, "7*3");
  EXPECT_EQ(play.MathTrackData[0].Answer, 21.0f);
  EXPECT_EQ(play.MathTrackData[0].FakeAnswers, (std::vector<float>{20, 22.5f}));
  EXPECT_EQ(play.MathTrackData[0].TimeToGiveAnswer, 1.25);
  EXPECT_EQ(play.MathTrackData[0].UserAnswer, std::optional<float>(21.0f));  // for the report
  // It was true before the save, so the file does not carry this flag.
  EXPECT_FALSE(play.MathTrackData[0].IsFinished);
  ASSERT_EQ(play.EventTrackData.size(), 1u);
  EXPECT_EQ(play.EventTrackData[0].UnscaledTimeSpentInEvent, 4.5);
  EXPECT_EQ(play.EventTrackData[0].ScaledTimeSpentInEvent, 2.25);
  // The event's class is not stored, so searching by it finds nothing after loading.
  EXPECT_TRUE(first.GetTrackDataOfEventType(sumfire::Type::Of<UserData>()).empty());
  EXPECT_EQ(levels.GetLevelData(1).RecordedLevelState, LevelState::Skipped);
  EXPECT_EQ(levels.GetLevelData(1).AllPlayData()[0].RankXP(), 130.0f);

  // 1234 + 50 for the pushed reward + 50 for the claimed quest's reward.
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 1334u);
  EXPECT_EQ(player->StatsData()->CampaignRank(), 2);
  EXPECT_EQ(player->StatsData()->CampaignRankXP(), 180.0f);
  EXPECT_EQ(player->PreferedData()->GetPreferedMusicStationSettings(),
            (StationSettings{true, 0.5f, 0.25f, true}));
  EXPECT_EQ(player->PreferedData()->GetPreferedEffectsStationSettings(),
            (StationSettings{false, 1.5f, 0.5f, false}));
  EXPECT_TRUE(player->PreferedData()->UsesDyslexicFont());
  EXPECT_EQ(player->InventoryData()->GetItemAmount("pu"), 4u);
  EXPECT_EQ(player->InventoryData()->GetItemAmount("skin_default"), 1u);
  EXPECT_EQ(player->InventoryData()->SkinIDEquiped(), "skin_a");
  EXPECT_EQ(player->InventoryData()->GetItemDataCollection("pu")->ItemData().Price,
            100u);  // looked up again
  auto history = player->RewardsData()->GetRewardDataCollection("coins");
  ASSERT_TRUE(history);
  // Both coins rewards are summed in one history entry, 50 pushed directly and 50 from the claimed
  // quest. Only the pushed one used its flag, so the usage below is 1.
  EXPECT_EQ(history->Quantity(), 100u);
  EXPECT_EQ(history->FlagUsage("doubleable"), 1u);
  // The claim moved the quest from index 0 to index 1, where the goal is 10 + 5 = 15. Progress 12
  // falls short of that, so the quest is not finished.
  auto ach = player->QuestsData()->GetQuestProgression("ach", false);
  EXPECT_TRUE(ach.IsValidResponseToID);
  EXPECT_EQ(ach.QuestIndex, 1);
  EXPECT_EQ(ach.CurrentProgress, 12);
  EXPECT_EQ(ach.QuestData.GoalProgress(), 15);
  EXPECT_FALSE(ach.IsFinished);
  EXPECT_EQ(player->QuestsData()->GetQuestProgression("q_later", false).CurrentProgress, 2);
  // The claimed ach keeps its place because it has a further step, and q_later follows since it
  // was activated last.
  std::vector<std::string> active;
  for (const auto& quest : player->QuestsData()->GetActiveQuestsData(true))
    active.push_back(quest.DataID());
  EXPECT_EQ(active, (std::vector<std::string>{"q_start", "ach", "q_later"}));

  // Saving the loaded player again writes the same file.
  const auto file = root / "Saves" / "UserDataCapsule.orlosf";
  // Comparing the whole text also catches what the single checks above would miss, such as a value
  // that changes a little with each round trip or sections written in another order.
  const auto before = ReadAll(file);
  LastStorage().Save(true);
  EXPECT_EQ(ReadAll(file), before);
}

// Damages the stored wallet and checks three things: the wallet starts again at 0, the level stays
// 6, and the damaged file is kept aside exactly once.
TEST_F(PlayerFixture, ASectionThatCannotLoadStartsNewAndTheOthersKeepTheirValues) {
  {
    auto player = LoadPlayer();
    player->WalletData()->GainCurrency(77);
    player->LevelsData()->CurrentLevel = 6;
    // Saving first fills the cached objects that are edited below. Flush then writes the cache as
    // edited.
    LastStorage().Save(false);
    // Break the wallet's stored object: it loses its type tag.
    const auto& root = LastStorage().CachedObjects("UserDataCapsule")->At("ID_CAPSULE_SAVE_DATA");
    // The capsule holds only an id for its wallet. The wallet is an object of its own in the same
    // cache, found under that id.
    const std::string walletId = *root->GetRefID("WalletDataKey");
    LastStorage()
        .CachedObjects("UserDataCapsule")
        ->At(walletId)
        ->RemoveValue(Orlo::SaveLoadSystem::Storage::STORAGE_REFERENCE_TYPE_STRING_KEY);
    LastStorage().Flush();
  }
  Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
  // Here root is the fixture's folder again; in the block above the same name stood for the
  // capsule's stored object.
  const auto file = root / "Saves" / "UserDataCapsule.orlosf";
  // Read before the load and the saves that follow, because later it has to match the copy that
  // was kept aside.
  const std::string halfReadable = ReadAll(file);
  sumfire::engine::ScopedLogCapture capture(true);
  auto player = LoadPlayer();
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 0u);
  EXPECT_EQ(player->LevelsData()->CurrentLevel, 6);
  // The two saves of a scene switch leave the file with the wallet kept aside.
  LastStorage().Save(true);
  LastStorage().Save(true);
  Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
  std::vector<std::string> keptAside;
  for (const auto& entry : std::filesystem::directory_iterator(root / "Saves"))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
      keptAside.push_back(ReadAll(entry.path()));
  // One entry, holding the text from before the load. If the second save set the file aside again,
  // there would be two.
  EXPECT_EQ(keptAside, std::vector<std::string>{halfReadable});
}

TEST_F(PlayerFixture, ASaveFromBeforeTheReadingFaceChoiceLoadsWithTheStandardFace) {
  {
    auto player = LoadPlayer();
    // Set to true, so that the false after loading can come only from the removed value. The music
    // settings also differ from the defaults, which shows that the rest of the section is still
    // read.
    player->PreferedData()->SetUsesDyslexicFont(true);
    player->PreferedData()->SetPreferedMusicStationSettings(
        StationSettings{true, 1.0f, 0.5f, true});
    LastStorage().Save(false);
    // The file as an older game wrote it: the preferences without the face.
    const auto& root = LastStorage().CachedObjects("UserDataCapsule")->At("ID_CAPSULE_SAVE_DATA");
    // As with the wallet, the capsule refers to its preferences by id, so the id is looked up
    // first and the single value is then removed from that object.
    const std::string preferencesId = *root->GetRefID(UserData::STORAGE_PREFERED_DATA_KEY);
    LastStorage()
        .CachedObjects("UserDataCapsule")
        ->At(preferencesId)
        ->RemoveValue(UserPreferenceData::STORAGE_DYSLEXIC_FONT_KEY);
    LastStorage().Flush();
  }
  auto player = LoadPlayer();
  EXPECT_FALSE(player->PreferedData()->UsesDyslexicFont());
  EXPECT_EQ(player->PreferedData()->GetPreferedMusicStationSettings(),
            (StationSettings{true, 1.0f, 0.5f, true}));
}

TEST_F(PlayerFixture, AReloadedPlayerStopsListeningToItsFormerQuests) {
  // Declared outside the block so that the old quests outlive the player that listened to them.
  std::shared_ptr<UserQuestsData> former;
  {
    auto player = LoadPlayer();
    former = player->QuestsData();
    // Loading again replaces the sections inside the living player, which is the moment it has to
    // stop listening to the old ones.
    LastStorage().Load();  // the same player object takes new sections
    ASSERT_NE(player->QuestsData(), former);
    // Drops the storages while former still holds the old quests. The local handle to the player
    // goes at the end of the block.
    storages.clear();
  }
  // The player is gone; a claim on the quests it held before the reload reaches nobody.
  EXPECT_TRUE(former->TryUpdateQuestProgress("ach", 12));
  // The claim is the step that notifies listeners. A handler left from the former player would run
  // here with that player already destroyed. It succeeds because 12 is past the goal of 10.
  EXPECT_TRUE(former->TryClaimQuest("ach"));
}

TEST_F(PlayerFixture, TheSaveFileIsNamedAfterTheCapsule) {
  auto player = LoadPlayer();
  LastStorage().Save(true);
  Orlo::SaveLoadSystem::Storage::WaitForPendingWrites();
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "Saves" / "UserDataCapsule.orlosf"));
}

TEST_F(PlayerFixture, PauseSaveKeepsPendingRewardsPendingAndNormalSaveProcessesThem) {
  auto player = LoadPlayer();
  auto coins = RewardGlobals::CreateReward("coins");
  // Only queues the reward. Nothing is paid until a normal save or Clean works through the queue.
  player->RewardsProcessor()->AddRewardToProcess(coins);
  // Writes the player without working through the queue, so the wallet stays at 0 and the reward
  // can still be changed.
  player->SaveForPause(LastStorage());
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 0u);
  ASSERT_EQ(player->RewardsProcessor()->GetRewardsToProcess().size(), 1u);
  // Still doubleable after the pause save.
  EXPECT_TRUE(coins->UseFlag("doubleable"));
  // The queue shares this object with the test, so the new quantity is what the next save pays:
  // 100 instead of the 50 in the table.
  coins->OverrideQuantity(100);
  LastStorage().Save(true);
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 100u);
  EXPECT_TRUE(player->RewardsProcessor()->GetRewardsToProcess().empty());
  // A fresh player reads 100 from the file, so the reward was paid before the wallet was written
  // within the same save.
  EXPECT_EQ(LoadPlayer()->WalletData()->CurrentCurrency(), 100u);
}

TEST_F(PlayerFixture, ARewardWithoutProcessingNeverStopsTheSave) {
  auto player = LoadPlayer();
  sumfire::engine::ScopedLogCapture capture(true);
  // The two rewards that cannot be processed are queued ahead of coins. The 50 in the wallet
  // therefore shows that the processing went on past both of them.
  player->RewardsProcessor()->AddRewardToProcess(RewardGlobals::CreateReward("nothing"));
  player->RewardsProcessor()->AddRewardToProcess(RewardGlobals::CreateReward("not_in_table"));
  player->RewardsProcessor()->AddRewardToProcess(RewardGlobals::CreateReward("coins"));
  EXPECT_NO_THROW(LastStorage().Save(true));
  EXPECT_TRUE(capture->Contains(sumfire::engine::LogLevel::Error,
                                "Reward of type none has no process procedure!"));
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 50u);
  EXPECT_EQ(LoadPlayer()->WalletData()->CurrentCurrency(), 50u);
  // The next save works as well.
  EXPECT_NO_THROW(LastStorage().Save(true));
}

TEST_F(PlayerFixture, ClaimingAQuestQueuesItsRewardAndCleanProcessesIt) {
  auto player = LoadPlayer();
  // The goal of q_start is 5, so reaching it exactly is enough for a claim.
  player->QuestsData()->TryUpdateQuestProgress("q_start", 5);
  ASSERT_TRUE(player->QuestsData()->TryClaimQuest("q_start"));
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 50u);  // pushed at once
  player->RewardsProcessor()->AddRewardToProcess(RewardGlobals::CreateReward("gem"));
  // Works through the queue first, which turns the gem reward into 3 safety_net, and then lets the
  // processor go.
  player->Clean();
  EXPECT_EQ(player->InventoryData()->GetItemAmount("safety_net"), 3u);
  EXPECT_EQ(player->RewardsProcessor(), nullptr);
  // After Clean a claim no longer queues anything.
  player->QuestsData()->ActivateQuest("q_later");
  // Reaches the goal of q_later, whose reward is gem. If the claim still queued and paid it, the 3
  // safety_net would become 6.
  player->QuestsData()->TryUpdateQuestProgress("q_later", 3);
  EXPECT_TRUE(player->QuestsData()->TryClaimQuest("q_later"));
  EXPECT_EQ(player->InventoryData()->GetItemAmount("safety_net"), 3u);
}

}  // namespace
}  // namespace player_test

namespace player_test {
namespace {
// Records unchanged since the last save reuse their stored text; every kind of change must
// still reach the file.
// A scene switch hands the saved level records to the next load instead of parsing them again:
// only records exactly as saved may be handed over.
TEST_F(PlayerFixture, TheNextSceneLoadsTheLevelRecordsAsTheyWereSaved) {
  // Adds one play with one answer to the current level. Each call therefore raises the play count
  // by one, and the equation text tells later which play it was.
  auto playOnce = [](sumfire::userdata::UserLevelsData& levels, const char* equation) {
    levels.AddLevelPlayAmount(1, 2.5f);
    sumfire::MathInputTrackData answer;
    answer.EquationString = equation;
    levels.AddMathInputDataToLevel(answer);
  };
  {
    auto player = LoadPlayer();
    playOnce(*player->LevelsData(), "1+1");
    LastStorage().Save(true);
    // Ends the first scene: its storage has to be gone before the next player loads.
    storages.clear();
  }
  {  // handed over: the same records, and the next change still reaches the file
    auto player = LoadPlayer();
    auto record = player->LevelsData()->GetLevelData(0);
    ASSERT_EQ(record.PlayAmount(), 1);
    EXPECT_EQ(record.AllPlayData()[0].MathTrackData.at(0).EquationString, "1+1");
    playOnce(*player->LevelsData(), "2+2");
    LastStorage().Save(true);
    // Changed after its last save: what it holds now is not what the file holds.
    playOnce(*player->LevelsData(), "3+3");
    storages.clear();
  }
  auto player = LoadPlayer();
  auto record = player->LevelsData()->GetLevelData(0);
  // Two plays, 1+1 and 2+2. Had the records been handed over with the unsaved 3+3, there would be
  // three.
  ASSERT_EQ(record.PlayAmount(), 2);
  EXPECT_EQ(record.AllPlayData()[1].MathTrackData.at(0).EquationString, "2+2");
  // A second player loading the same file meanwhile parses it (the records went to the first).
  auto second = LoadPlayer();
  EXPECT_EQ(second->LevelsData()->GetLevelData(0).PlayAmount(), 2);
  // Checked again after the second load, which must not have taken the records away from the first
  // player.
  EXPECT_EQ(player->LevelsData()->GetLevelData(0).PlayAmount(), 2);
}

// Makes one kind of change at a time and saves after each, so that each change meets a record
// whose text is already stored. The file is read back once, at the end.
TEST_F(PlayerFixture, EveryLevelChangeAfterASaveReachesTheFile) {
  using LevelState = sumfire::userdata::UserLevelsData::LevelState;
  {
    auto player = LoadPlayer();
    auto& levels = *player->LevelsData();
    levels.AddLevelPlayAmount(1, 0);
    LastStorage().Save(true);
    sumfire::MathInputTrackData answer;
    answer.EquationString = "2+2";
    levels.AddMathInputDataToLevel(answer);
    LastStorage().Save(true);
    sumfire::TimelineEventTrackData event;
    event.ScaledTimeSpentInEvent = 3;
    levels.AddEventTrackDataToLevel(event);
    LastStorage().Save(true);
    levels.AddLevelLostCounter();
    LastStorage().Save(true);
    // Changes the state of level 0 directly, without moving the player on or adding a play.
    levels.SetLevelState(0, LevelState::Skipped);
    LastStorage().Save(true);
  }
  auto record = LoadPlayer()->LevelsData()->GetLevelData(0);
  EXPECT_EQ(record.RecordedLevelState, LevelState::Skipped);
  EXPECT_EQ(record.LossCount, 1);
  ASSERT_EQ(record.PlayAmount(), 1);
  EXPECT_EQ(record.AllPlayData()[0].MathTrackData.size(), 1u);
  EXPECT_EQ(record.AllPlayData()[0].EventTrackData.size(), 1u);
}
}  // namespace
}  // namespace player_test
