/*
 * Loads, saves and takes down the player's data. Load puts the stored sections into their fields,
 * then LoadingCompleted creates those the save lacked, makes the rewards processor and subscribes
 * to quest claims. A claimed quest pushes its reward to that processor, and the next ordinary Save
 * has it processed before the sections are written. SaveForPause turns that step off for one save.
 * Clean drops the processor, so it must come after the last save that should process rewards.
 */
#include "userdata/user_data.hpp"

#include <exception>
#include <mutex>

#include "engine/core/log.hpp"

namespace sumfire::userdata {

// The once flag lets every UserData constructor call this while the tags are registered a single
// time, even from several threads.
void RegisterUserDataTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    SLS::SaveableTypes::Register<UserData>("UserData");
    // PrepareFromSaveData compares stored type names with this same constant, so both must keep
    // using it.
    SLS::SaveableTypes::Register<UserLevelsData>(UserLevelsData::TYPE_TAG);
    SLS::SaveableTypes::Register<UserWalletData>("UserWalletData");
    SLS::SaveableTypes::Register<UserPreferenceData>("UserPreferenceData");
    SLS::SaveableTypes::Register<UserRewardsData>("UserRewardsData");
    SLS::SaveableTypes::Register<UserInventoryData>("UserInventoryData");
    SLS::SaveableTypes::Register<UserQuestsData>("UserQuestsData");
    SLS::SaveableTypes::Register<UserStatsData>("UserStatsData");
    SLS::SaveableTypes::Register<QuestProgress>("QuestProgress");
    SLS::SaveableTypes::Register<ItemDataCollection>("ItemDataCollection");
    SLS::SaveableTypes::Register<RewardDataCollection>("RewardDataCollection");
  });
}

void PrefetchUserData(const engine::DataFolder& data) {
  SLS::StorageGlobals::PrefetchSave(data, UserData::STORAGE_CAPSULE_ID,
                                    &UserLevelsData::PrepareFromSaveData);
}

UserData::UserData(RewardsProcessorFactory rewardsProcessorFactory)
    : _rewardsProcessorFactory(std::move(rewardsProcessorFactory)) {
  RegisterUserDataTypes();
}

UserData::~UserData() = default;

void UserData::Save(SLS::IStorageSaver& saver) {
  // Runs before the sections are handed to the saver, so what the processor changes in them goes
  // into this same save.
  if (_processRewardsOnSave && _rewardsProcessor) {
    try {
      _rewardsProcessor->ProcessAddedRewards();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Pending rewards not processed before saving: ") + e.what());
    }
  }
  saver.SaveRef(STORAGE_LEVELS_DATA_KEY, _levelsData, false);
  saver.SaveRef(STORAGE_WALLET_DATA_KEY, _walletData, false);
  saver.SaveRef(STORAGE_PREFERED_DATA_KEY, _preferedData, false);
  saver.SaveRef(STORAGE_REWARDS_DATA_KEY, _rewardsData, false);
  saver.SaveRef(STORAGE_INVENTORY_DATA_KEY, _inventoryData, false);
  saver.SaveRef(STORAGE_QUESTS_DATA_KEY, _questsData, false);
  saver.SaveRef(STORAGE_STATS_DATA_KEY, _statsData, false);
}

// A section the save does not hold is made by LoadingCompleted, so the pointers can still be null
// when this returns.
void UserData::Load(SLS::IStorageLoader& loader) {
  loader.LoadRef<UserLevelsData>(STORAGE_LEVELS_DATA_KEY, [this](auto s) { _levelsData = s; });
  loader.LoadRef<UserWalletData>(STORAGE_WALLET_DATA_KEY, [this](auto s) { _walletData = s; });
  loader.LoadRef<UserPreferenceData>(STORAGE_PREFERED_DATA_KEY,
                                     [this](auto s) { _preferedData = s; });
  loader.LoadRef<UserRewardsData>(STORAGE_REWARDS_DATA_KEY, [this](auto s) { _rewardsData = s; });
  loader.LoadRef<UserInventoryData>(STORAGE_INVENTORY_DATA_KEY,
                                    [this](auto s) { _inventoryData = s; });
  loader.LoadRef<UserQuestsData>(STORAGE_QUESTS_DATA_KEY, [this](auto s) { _questsData = s; });
  loader.LoadRef<UserStatsData>(STORAGE_STATS_DATA_KEY, [this](auto s) { _statsData = s; });
}

void UserData::LoadingCompleted() {
  // These come first because the code below uses the inventory and the quests without a null
  // check.
  if (!_levelsData) _levelsData = std::make_shared<UserLevelsData>();
  if (!_walletData) _walletData = std::make_shared<UserWalletData>();
  if (!_preferedData) _preferedData = std::make_shared<UserPreferenceData>();
  if (!_rewardsData) _rewardsData = std::make_shared<UserRewardsData>();
  if (!_inventoryData) _inventoryData = std::make_shared<UserInventoryData>();
  if (!_questsData) _questsData = std::make_shared<UserQuestsData>();
  if (!_statsData) _statsData = std::make_shared<UserStatsData>();

  if (_rewardsProcessor) _rewardsProcessor->Clean(false);
  // The processor gets a weak pointer, so the two do not keep each other alive. This object must
  // already be owned by a shared_ptr here, or that pointer is empty.
  _rewardsProcessor =
      _rewardsProcessorFactory ? _rewardsProcessorFactory(weak_from_this()) : nullptr;

  // A new player gets one default skin and wears it. Adding comes before equipping because
  // EquipSkin reports a use, which fails at quantity 0.
  if (_inventoryData->GetItemAmount(SKIN_DEFAULT_ITEM_ID) == 0) {
    _inventoryData->AddItem(SKIN_DEFAULT_ITEM_ID, 1);
    _inventoryData->EquipSkin(SKIN_DEFAULT_ITEM_ID);
  }

  _questClaimSubscription = _questsData->QuestClaimEvent().Subscribe(
      [this](const data::QuestData& quest) { OnQuestClaimEvent(quest); });
}

void UserData::SaveForPause(SLS::Storage& storage) {
  _processRewardsOnSave = false;
  try {
    storage.Save(true);
  } catch (...) {
    // Put back on failure too, or later ordinary saves would leave pending rewards unprocessed.
    _processRewardsOnSave = true;
    throw;
  }
  _processRewardsOnSave = true;
}

void UserData::OnQuestClaimEvent(const data::QuestData& questData) {
  if (_rewardsProcessor)
    _rewardsProcessor->PushToProcess(data::Reward::FromTable(questData.RewardID));
}

void UserData::Clean() {
  // Unsubscribed first, so no claim reaches the processor while it is being cleaned.
  _questClaimSubscription.Reset();
  if (_rewardsProcessor) _rewardsProcessor->Clean(true);
  _rewardsProcessor.reset();
}

}  // namespace sumfire::userdata
