/*
 * Splits the claim history into two levels: UserRewardsData holds the list, and each
 * RewardDataCollection adds up one reward identifier. Claims come in through
 * RegisterRewardAsClaimed, which updates a collection and then raises the event. The list is
 * restored by calling Load on an existing object, whereas a single collection is restored by its
 * loading constructor.
 */
#pragma once
// The history of claimed rewards: per reward identifier, the total quantity claimed and how
// often each feature flag was used.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/records/reward.hpp"
#include "engine/core/event.hpp"
#include "saveload/internal/utils/insertion_ordered_map.hpp"
#include "saveload/storage_interfaces.hpp"

namespace sumfire::userdata {
namespace SLS = Orlo::SaveLoadSystem;

class RewardDataCollection final : public SLS::ISaveable {
 public:
  static constexpr const char* STORAGE_REWARD_ID_KEY = "RewardIdKey";
  static constexpr const char* STORAGE_QUANTITY_KEY = "QuantityKey";
  static constexpr const char* STORAGE_FLAG_USAGE_MAP_KEY = "FlagUsageMapKey";

  explicit RewardDataCollection(std::string rewardID) : _rewardID(std::move(rewardID)) {}
  explicit RewardDataCollection(SLS::IStorageLoader& loader);

  const std::string& RewardID() const { return _rewardID; }
  std::uint64_t Quantity() const { return _quantity; }
  // Returns 0 for an unknown flag, without adding it to the map.
  std::uint64_t FlagUsage(const std::string& flag) const;
  const SLS::InsertionOrderedMap<std::string, std::uint64_t>& FlagUsageMap() const {
    return _flagUsageMap;
  }

  // Expects a reward with this collection's identifier; the two identifiers aren't compared here.
  void UpdateData(const data::Reward& reward);
  void AddFlagsUsed(const std::vector<std::string>& flags);

  void Save(SLS::IStorageSaver& saver) override;
  void LoadingCompleted() override {}

 private:
  std::string _rewardID;
  std::uint64_t _quantity = 0;
  SLS::InsertionOrderedMap<std::string, std::uint64_t> _flagUsageMap;
};

class UserRewardsData final : public SLS::ISaveableLoad {
 public:
  static constexpr const char* STORAGE_REWARD_DATA_COLLECTION_LIST_KEY =
      "RewardDataCollectionListKey";

  engine::Event<std::shared_ptr<data::Reward>>& RewardClaimedEvent() { return _rewardClaimedEvent; }

  void RegisterRewardAsClaimed(const std::shared_ptr<data::Reward>& reward);
  // Searches the list from the front and returns null when no entry matches. The collection is
  // shared, so changing it changes the history.
  std::shared_ptr<RewardDataCollection> GetRewardDataCollection(const std::string& rewardID) const;
  const std::vector<std::shared_ptr<RewardDataCollection>>& RewardDataCollections() const {
    return _rewardDataCollections;
  }

  void Save(SLS::IStorageSaver& saver) override;
  void Load(SLS::IStorageLoader& loader) override;
  void LoadingCompleted() override {}

 private:
  // RegisterRewardAsClaimed looks for an identifier before it adds one, which keeps claims from
  // creating duplicates.
  std::vector<std::shared_ptr<RewardDataCollection>> _rewardDataCollections;
  engine::EventSource<std::shared_ptr<data::Reward>> _rewardClaimedEvent;
};

}  // namespace sumfire::userdata
