/*
 * Adds up claimed rewards per identifier and saves the totals. RegisterRewardAsClaimed finds or
 * creates the collection for a reward, lets UpdateData add its quantity and flags, then tells
 * analytics and listeners.
 */
#include "userdata/user_rewards_data.hpp"

#include "services/analytics/analytics_globals.hpp"
#include "userdata/user_wallet_data.hpp"

namespace sumfire::userdata {

RewardDataCollection::RewardDataCollection(SLS::IStorageLoader& loader) {
  loader.LoadValue(STORAGE_REWARD_ID_KEY, _rewardID);
  loader.LoadValue(STORAGE_QUANTITY_KEY, _quantity);
  // Without a stored map the member stays empty, and FlagUsage then returns 0.
  if (auto map = loader.LoadDict<std::string, std::uint64_t>(STORAGE_FLAG_USAGE_MAP_KEY))
    _flagUsageMap = std::move(*map);
}

std::uint64_t RewardDataCollection::FlagUsage(const std::string& flag) const {
  const std::uint64_t* count = _flagUsageMap.Find(flag);
  return count ? *count : 0;
}

void RewardDataCollection::UpdateData(const data::Reward& reward) {
  // Saturating addition stops at the largest value, so a huge total can't wrap round to a small
  // one.
  _quantity = SaturatingAdd(_quantity, reward.RewardData().Quantity());
  AddFlagsUsed(reward.GetRewardFlagsUsed());
}

// A flag listed twice in one reward counts twice.
void RewardDataCollection::AddFlagsUsed(const std::vector<std::string>& flags) {
  for (const auto& flag : flags) {
    std::uint64_t& count = _flagUsageMap[flag];
    count = SaturatingAdd(count, 1);
  }
}

void RewardDataCollection::Save(SLS::IStorageSaver& saver) {
  saver.SaveValue(STORAGE_REWARD_ID_KEY, _rewardID);
  saver.SaveValue(STORAGE_QUANTITY_KEY, _quantity);
  saver.SaveDict(STORAGE_FLAG_USAGE_MAP_KEY, _flagUsageMap);
}

// Two claims of 50 and 30 under one new identifier leave a single collection with quantity 80; a
// null reward is ignored.
void UserRewardsData::RegisterRewardAsClaimed(const std::shared_ptr<data::Reward>& reward) {
  if (!reward) return;
  const std::string& id = reward->RewardData().DataID();
  auto collection = GetRewardDataCollection(id);
  if (!collection) {
    collection = std::make_shared<RewardDataCollection>(id);
    _rewardDataCollections.push_back(collection);
  }
  // Updated before the event, so listeners that look up the collection see the new total.
  collection->UpdateData(*reward);
  services::AnalyticsGlobals::SendClaimedRewardEvent(reward->RewardData());
  _rewardClaimedEvent.Raise(reward);
}

std::shared_ptr<RewardDataCollection> UserRewardsData::GetRewardDataCollection(
    const std::string& rewardID) const {
  for (const auto& collection : _rewardDataCollections)
    if (collection->RewardID() == rewardID) return collection;
  return nullptr;
}

void UserRewardsData::Save(SLS::IStorageSaver& saver) {
  saver.SaveRefs(STORAGE_REWARD_DATA_COLLECTION_LIST_KEY, _rewardDataCollections, false);
}

void UserRewardsData::Load(SLS::IStorageLoader& loader) {
  // Loaded entries are appended to the list; null ones are skipped because GetRewardDataCollection
  // dereferences the entries it passes.
  loader.LoadRefs<RewardDataCollection>(
      STORAGE_REWARD_DATA_COLLECTION_LIST_KEY,
      [this](std::vector<std::shared_ptr<RewardDataCollection>> collections) {
        for (auto& collection : collections)
          if (collection) _rewardDataCollections.push_back(std::move(collection));
      });
}

}  // namespace sumfire::userdata
