#pragma once
// The player's data: the one storage capsule of the game, holding seven sections stored by
// reference. A scene creates one, hands it to a storage, loads it, and saves it before every
// scene switch and when the scene ends.

#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "saveload/storage.hpp"
#include "userdata/rewards_processing.hpp"
#include "userdata/user_inventory_data.hpp"
#include "userdata/user_levels_data.hpp"
#include "userdata/user_preference_data.hpp"
#include "userdata/user_quests_data.hpp"
#include "userdata/user_rewards_data.hpp"
#include "userdata/user_stats_data.hpp"
#include "userdata/user_wallet_data.hpp"

namespace sumfire::userdata {

// Registers the type tags of every saveable class of the player's data (done by UserData's
// constructor; safe to call again).
void RegisterUserDataTypes();

// Starts reading the player's save of the data folder on the save writer's thread,
// level records included, so that the first scene's load finds it ready (the game calls it at
// start, before the window opens).
void PrefetchUserData(const engine::DataFolder& data);

class UserData final : public SLS::IStorageCapsule, public std::enable_shared_from_this<UserData> {
 public:
  static constexpr const char* STORAGE_CAPSULE_ID = "UserDataCapsule";
  static constexpr const char* STORAGE_LEVELS_DATA_KEY = "LevelsDataKey";
  static constexpr const char* STORAGE_WALLET_DATA_KEY = "WalletDataKey";
  static constexpr const char* STORAGE_PREFERED_DATA_KEY = "PreferedDataKey";
  static constexpr const char* STORAGE_REWARDS_DATA_KEY = "RewardsDataKey";
  static constexpr const char* STORAGE_INVENTORY_DATA_KEY = "InventoryDataKey";
  static constexpr const char* STORAGE_QUESTS_DATA_KEY = "QuestsDataKey";
  static constexpr const char* STORAGE_STATS_DATA_KEY = "StatsDataKey";
  static constexpr const char* SKIN_DEFAULT_ITEM_ID = "skin_default";

  // The factory makes the rewards processor after every load (progression hands its own in);
  // without one the player's data has no processor and quest claims grant nothing.
  explicit UserData(RewardsProcessorFactory rewardsProcessorFactory = {});
  ~UserData() override;

  std::string ID() const override { return STORAGE_CAPSULE_ID; }

  // Sections: none before loading completes, never replaced afterwards.
  const std::shared_ptr<UserLevelsData>& LevelsData() const { return _levelsData; }
  const std::shared_ptr<UserWalletData>& WalletData() const { return _walletData; }
  const std::shared_ptr<UserPreferenceData>& PreferedData() const { return _preferedData; }
  const std::shared_ptr<UserRewardsData>& RewardsData() const { return _rewardsData; }
  const std::shared_ptr<UserInventoryData>& InventoryData() const { return _inventoryData; }
  const std::shared_ptr<UserQuestsData>& QuestsData() const { return _questsData; }
  const std::shared_ptr<UserStatsData>& StatsData() const { return _statsData; }
  const std::shared_ptr<IRewardsProcessor>& RewardsProcessor() const { return _rewardsProcessor; }

  // Processes the pending rewards first (unless a pause save is under way), then saves the
  // sections. A failing reward never stops the save.
  void Save(SLS::IStorageSaver& saver) override;
  void Load(SLS::IStorageLoader& loader) override;
  void LoadingCompleted() override;

  // Saves and writes without processing the pending rewards: for the application being paused
  // or losing focus, when a reward may still be on screen waiting to be doubled.
  void SaveForPause(SLS::Storage& storage);

  void OnQuestClaimEvent(const data::QuestData& questData);
  // Called at scene teardown after the final save.
  void Clean();

 private:
  std::shared_ptr<UserLevelsData> _levelsData;
  std::shared_ptr<UserWalletData> _walletData;
  std::shared_ptr<UserPreferenceData> _preferedData;
  std::shared_ptr<UserRewardsData> _rewardsData;
  std::shared_ptr<UserInventoryData> _inventoryData;
  std::shared_ptr<UserQuestsData> _questsData;
  std::shared_ptr<UserStatsData> _statsData;
  RewardsProcessorFactory _rewardsProcessorFactory;
  std::shared_ptr<IRewardsProcessor> _rewardsProcessor;
  // Bound to the quests object it was made on, so a reload that replaces that object (or
  // this player being freed) never leaves a handler pointing here.
  engine::Subscription _questClaimSubscription;
  bool _processRewardsOnSave = true;
};

}  // namespace sumfire::userdata
