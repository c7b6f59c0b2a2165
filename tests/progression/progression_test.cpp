// Rewards processing, item processing and the skin list.

#include <gtest/gtest.h>

#include "../userdata/test_tables.hpp"
#include "engine/core/log.hpp"
#include "progression/item_globals.hpp"
#include "progression/items_processor.hpp"
#include "progression/reward_globals.hpp"
#include "progression/rewards_processor.hpp"
#include "progression/skin_utils.hpp"

namespace player_test {
namespace {
using namespace sumfire::progression;
using sumfire::engine::LogLevel;
using sumfire::engine::ScopedLogCapture;

// One reward of "skip2" closes levels 0 and 1 and moves the player to level 2, with one analytics
// event per level. Skipping leaves the win streak at 0; the win that follows raises it to 1.
TEST_F(PlayerFixture, LevelProgressRewardsCloseLevelsInARow) {
  auto player = LoadPlayer();
  auto& processor = *player->RewardsProcessor();
  EXPECT_TRUE(processor.Process(RewardGlobals::CreateReward("skip2")));
  EXPECT_EQ(player->LevelsData()->CurrentLevel, 2);
  EXPECT_EQ(player->LevelsData()->GetLevelData(0).RecordedLevelState,
            sumfire::userdata::UserLevelsData::LevelState::Skipped);
  EXPECT_EQ(player->LevelsData()->GetLevelData(1).RecordedLevelState,
            sumfire::userdata::UserLevelsData::LevelState::Skipped);
  EXPECT_EQ(player->LevelsData()->CurrentWinStreak, 0);
  EXPECT_TRUE(processor.Process(RewardGlobals::CreateReward("win")));
  EXPECT_EQ(player->LevelsData()->CurrentWinStreak, 1);
  EXPECT_EQ(analytics->Count("Level Skipped"), 2u);
  EXPECT_EQ(analytics->Count("Level Completed"), 1u);
}

TEST_F(PlayerFixture, RewardsAreBookedOnceAndDoublingGrantsTwice) {
  auto player = LoadPlayer();
  auto& processor = *player->RewardsProcessor();
  std::vector<std::string> claimed;
  auto onRewardClaimed = player->RewardsData()->RewardClaimedEvent().Subscribe(
      [&](std::shared_ptr<Reward> r) { claimed.push_back(r->RewardData().DataID()); });

  // Quantity 0: nothing gained, still booked.
  EXPECT_TRUE(processor.Process(RewardGlobals::CreateReward("zero")));
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 0u);
  // The entry in the history is what marks a reward as booked, so it must exist even though the
  // wallet did not change.
  ASSERT_TRUE(player->RewardsData()->GetRewardDataCollection("zero"));

  // A pending reward pushed is processed once and leaves the pending list.
  auto coins = RewardGlobals::CreateReward("coins");
  processor.AddRewardToProcess(coins);
  // Adding the same object again is ignored. The pending list goes by the reward object and not by
  // its identifier, since two rewards made from "coins" are both granted further down.
  processor.AddRewardToProcess(coins);
  EXPECT_EQ(processor.GetRewardsToProcess().size(), 1u);
  ASSERT_TRUE(coins->UseFlag("doubleable"));
  EXPECT_FALSE(coins->UseFlag("doubleable"));  // once only
  // Doubling changes this one reward from 50 to 100. It has to come before the push, because the
  // amount is booked when the reward is processed.
  coins->OverrideQuantity(coins->RewardData().Quantity() * 2);
  processor.PushToProcess(coins);
  processor.PushToProcess(coins);
  // The reward has already left the pending list, so neither the second push nor this call may
  // grant it again; the wallet would then show more than 100.
  processor.ProcessAddedRewards();
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 100u);
  EXPECT_TRUE(processor.GetRewardsToProcess().empty());
  auto history = player->RewardsData()->GetRewardDataCollection("coins");
  // The history records the quantity that was really granted, 100 and not the 50 of the table,
  // along with the use of the flag.
  EXPECT_EQ(history->Quantity(), 100u);
  EXPECT_EQ(history->FlagUsage("doubleable"), 1u);
  // The record of the table is untouched: a new reward grants the normal quantity.
  EXPECT_EQ(RewardGlobals::CreateReward("coins")->RewardData().Quantity(), 50u);
  // Two rewards from one identifier are two grants.
  EXPECT_TRUE(processor.Process(RewardGlobals::CreateReward("coins")));
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 150u);

  // A reward without the flag cannot be marked.
  EXPECT_FALSE(RewardGlobals::CreateReward("zero")->UseFlag("doubleable"));
  // The doubled reward raised a single event although it was added and pushed twice. The second
  // "coins" comes from the separate reward after it.
  EXPECT_EQ(claimed, (std::vector<std::string>{"zero", "coins", "coins"}));

  // Items go into the inventory.
  EXPECT_TRUE(processor.Process(RewardGlobals::CreateReward("gem")));
  EXPECT_EQ(player->InventoryData()->GetItemAmount("safety_net"), 3u);
}

TEST_F(PlayerFixture, ARewardWithoutProcessingIsLoggedDroppedAndTheBatchGoesOn) {
  auto player = LoadPlayer();
  auto& processor = *player->RewardsProcessor();
  ScopedLogCapture capture(true);
  auto before = RewardGlobals::CreateReward("coins");
  auto none = RewardGlobals::CreateReward("nothing");
  auto unknown = RewardGlobals::CreateReward("no_such_reward");
  auto after = RewardGlobals::CreateReward("gem");
  // The two bad rewards stand between two good ones, so the gem's items show that the batch went
  // on past both of them.
  for (const auto& reward : {before, none, unknown, after}) processor.AddRewardToProcess(reward);
  EXPECT_NO_THROW(processor.ProcessAddedRewards());
  EXPECT_TRUE(capture->Contains(LogLevel::Error, "Reward of type none has no process procedure!"));
  // One error for each bad reward, none for the good ones.
  EXPECT_EQ(capture->Count(LogLevel::Error), 2u);
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 50u);
  EXPECT_EQ(player->InventoryData()->GetItemAmount("safety_net"), 3u);
  // A reward that was not processed must leave no trace in the history, or it would look as if it
  // had been claimed.
  EXPECT_EQ(player->RewardsData()->GetRewardDataCollection("nothing"), nullptr);
  EXPECT_FALSE(processor.Process(none));
}

TEST_F(PlayerFixture, AHandlerThrowingMidBatchLosesNoPendingReward) {
  auto player = LoadPlayer();
  auto& processor = *player->RewardsProcessor();
  int changes = 0;
  auto throwing = player->WalletData()->CurrentCurrencyChangedEvent().Subscribe(
      [&](std::uint64_t, std::uint64_t) {
        // The first coins raise the wallet to 50 and pass. The second raise it to 100 and then
        // throw, after the money has been added. The gem has not been reached by then and stays
        // pending.
        if (++changes == 2) throw std::runtime_error("view gone");
      });
  auto first = RewardGlobals::CreateReward("coins");
  auto second = RewardGlobals::CreateReward("coins");
  auto third = RewardGlobals::CreateReward("gem");
  for (const auto& reward : {first, second, third}) processor.AddRewardToProcess(reward);
  EXPECT_THROW(processor.ProcessAddedRewards(), std::runtime_error);
  // The reward whose handler threw was granted: it is booked, not pending, not granted twice.
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 100u);
  EXPECT_EQ(player->RewardsData()->GetRewardDataCollection("coins")->Quantity(), 100u);
  EXPECT_EQ(processor.GetRewardsToProcess(), (std::vector<std::shared_ptr<Reward>>{third}));
  EXPECT_EQ(player->InventoryData()->GetItemAmount("safety_net"), 0u);

  // The save that follows books the rest (its own failure is only logged).
  ScopedLogCapture capture(true);
  // Saving processes what is still pending, so a reward is not lost between the exception and the
  // save. The throwing handler is still subscribed, but a gem changes no currency and does not
  // call it.
  LastStorage().Save(false);
  EXPECT_TRUE(processor.GetRewardsToProcess().empty());
  EXPECT_EQ(player->InventoryData()->GetItemAmount("safety_net"), 3u);
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 100u);
}

TEST_F(PlayerFixture, ACleanedProcessorRefusesEverything) {
  auto player = LoadPlayer();
  auto processor = player->RewardsProcessor();
  processor->AddRewardToProcess(RewardGlobals::CreateReward("coins"));
  // After Clean the reward added before is gone, and all three ways to process one do nothing. The
  // wallet staying at 0 covers both.
  processor->Clean(false);
  processor->PushToProcess(RewardGlobals::CreateReward("coins"));
  EXPECT_FALSE(processor->Process(RewardGlobals::CreateReward("coins")));
  processor->ProcessAddedRewards();
  EXPECT_EQ(player->WalletData()->CurrentCurrency(), 0u);
}

// A section that understands one feature kind and records what it was given.
class KindSection final : public BaseItemProcessSection {
 public:
  explicit KindSection(std::string kind) : _kind(std::move(kind)) {}
  // Only answers the question and changes no counter, so a test can tell asking from acting.
  bool CanProcess(const sumfire::data::ItemData&,
                  const std::vector<sumfire::data::ItemFeatureData>& features) override {
    for (const auto& f : features)
      if (f.FeatureType == _kind) return true;
    return false;
  }
  // Receives all features of the item, not just those of its own kind. The order list is rebuilt
  // on each call and so describes the last item, while the counter keeps adding up.
  void Process(const sumfire::data::ItemData&,
               const std::vector<sumfire::data::ItemFeatureData>& features) override {
    ++processed;
    order.clear();
    for (const auto& f : features) order.push_back(f.DataID());
  }
  void Clean() override { ++cleaned; }
  int processed = 0;
  int cleaned = 0;
  std::vector<std::string> order;

 private:
  std::string _kind;
};

// Returns a copy of the first row with this ID in the items table, so the session settings must be
// loaded before it is called.
sumfire::data::ItemData Item(const std::string& id) {
  return sumfire::SessionSettings::Request<sumfire::data::ItemsSettings>()
      ->ItemsDatabase()
      .GetFirstData(id);
}

TEST_F(PlayerFixture, ItemsActThroughEverySectionInTableOrderAndAreUsedOnce) {
  auto player = LoadPlayer();
  analytics->Clear();  // the new player's default skin counts as a use
  auto inventory = player->InventoryData();
  inventory->AddItem("pu", 2);
  auto a = std::make_shared<KindSection>("kind_a");
  auto b = std::make_shared<KindSection>("kind_b");
  // Both sections understand one feature of "pu", so the item has to go to each of them and not
  // stop at the first that accepts it.
  ItemsProcessor processor(inventory, {a, b});
  EXPECT_TRUE(processor.CanProcess(Item("pu")));
  // CanProcess must not act: no section may have run before TryProcess.
  EXPECT_EQ(a->processed, 0);
  EXPECT_TRUE(processor.TryProcess(Item("pu")));
  EXPECT_EQ(a->processed, 1);
  EXPECT_EQ(b->processed, 1);
  EXPECT_EQ(a->order,
            (std::vector<std::string>{"feat_a", "feat_b"}));  // table order, not list order
  // Two sections acted but one unit was used: the count goes from 2 to 1, with a single analytics
  // event.
  EXPECT_EQ(inventory->GetItemAmount("pu"), 1u);
  EXPECT_EQ(analytics->Count("Used Item"), 1u);

  // A non-consumable item acts and keeps its count.
  inventory->AddItem("keeper", 1);
  EXPECT_TRUE(processor.TryProcess(Item("keeper")));
  EXPECT_EQ(inventory->GetItemAmount("keeper"), 1u);

  // No section understands it: nothing changes.
  inventory->AddItem("dud", 1);
  EXPECT_FALSE(processor.CanProcess(Item("dud")));
  EXPECT_FALSE(processor.TryProcess(Item("dud")));
  EXPECT_EQ(inventory->GetItemAmount("dud"), 1u);

  processor.Clean();
  EXPECT_EQ(a->cleaned, 1);
  // One "pu" is still in the inventory, so the refusal comes from the cleaned processor and not
  // from a lack of items.
  EXPECT_FALSE(processor.TryProcess(Item("pu")));
}

TEST_F(PlayerFixture, AnItemThePlayerDoesNotOwnAppliesNothing) {
  auto player = LoadPlayer();
  analytics->Clear();
  auto section = std::make_shared<KindSection>("kind_a");
  ItemsProcessor processor(player->InventoryData(), {section});
  // The section would accept the item, but the player owns none. Ownership has to be checked
  // before any section runs, or the effect would be given for free.
  EXPECT_FALSE(processor.TryProcess(Item("safety_net")));
  EXPECT_EQ(section->processed, 0);
  EXPECT_EQ(analytics->Count("Used Item"), 0u);
  // Without an inventory nothing can be owned, so the answer is a plain false. Without sections no
  // item can be processed, whatever the player owns.
  EXPECT_FALSE(ItemsProcessor(nullptr, {section}).TryProcess(Item("safety_net")));
  EXPECT_FALSE(ItemsProcessor(player->InventoryData(), {}).CanProcess(Item("safety_net")));
}

TEST_F(PlayerFixture, SkinsStartWithTheDefaultAndFollowTheQuestTable) {
  const auto& skins = SkinUtils::GetAllSkins();
  // An assertion, not an expectation, because the lines below index into the list.
  ASSERT_EQ(skins.size(), 3u);
  EXPECT_EQ(skins[0].SkinID, "skin_default");
  // The default skin belongs to the player from the start and so has no quest. Code that reads
  // UnlockQuest has to check for a value first.
  EXPECT_FALSE(skins[0].UnlockQuest.has_value());
  EXPECT_EQ(skins[1].SkinID, "skin_a");
  EXPECT_EQ(skins[1].UnlockQuest->DataID(), "skin_q");
  EXPECT_EQ(skins[2].SkinID, "skin_b");
  EXPECT_EQ(&SkinUtils::GetAllSkins(), &skins);  // built once
  // This is a narrower list than GetAllSkins: the default skin is left out, and so is "skin_b".
  const auto challengers = SkinUtils::GetChallengerSkins();
  ASSERT_EQ(challengers.size(), 1u);
  EXPECT_EQ(challengers[0].SkinID, "skin_a");
  EXPECT_STREQ(ItemGlobals::ID_SKIN_DEFAULT, "skin_default");
}

}  // namespace
}  // namespace player_test
