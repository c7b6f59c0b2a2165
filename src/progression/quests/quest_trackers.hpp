#pragma once
// The trackers that advance the player's active quests from the game's events during one
// campaign level. Each adds progress to every active quest (complete ones included, so the
// surplus counts toward an achievement's next goal) whose type and parameters match the event.
// A cleaned tracker ignores everything.

#include <functional>
#include <memory>
#include <unordered_map>

#include "data/database/static_database.hpp"
#include "data/records/item_data.hpp"
#include "data/records/quest_data.hpp"
#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "framework/world/entity_filter.hpp"
#include "gameplay/campaign/campaign_level.hpp"
#include "gameplay/combat/enemy_model.hpp"
#include "progression/reward.hpp"
#include "timeline/timeline.hpp"
#include "userdata/user_levels_data.hpp"

namespace sumfire::userdata {
class UserQuestsData;
class UserInventoryData;
class UserRewardsData;
}  // namespace sumfire::userdata

namespace sumfire::progression {

class BaseQuestsTracker {
 public:
  using QuestFilter = std::function<bool(const data::QuestData&)>;

  explicit BaseQuestsTracker(std::shared_ptr<userdata::UserQuestsData> userQuests);
  virtual ~BaseQuestsTracker();
  BaseQuestsTracker(const BaseQuestsTracker&) = delete;
  BaseQuestsTracker& operator=(const BaseQuestsTracker&) = delete;

  // None after Clean.
  const std::shared_ptr<userdata::UserQuestsData>& UserQuestsData() const { return _userQuests; }
  virtual void Clean();
  void ProgressQuests(const QuestFilter& filter, int progressAmount);

 protected:
  engine::LifeToken _life;

 private:
  std::shared_ptr<userdata::UserQuestsData> _userQuests;
};

// Beaten challengers: a "challenger" quest, with its "skin_id" (when given) equal to the
// challenger's skin.
class ChallengerQuestsTracker final : public BaseQuestsTracker {
 public:
  using CampaignTimeline = timeline::Timeline<gameplay::ICampaignLevel>;
  ChallengerQuestsTracker(std::shared_ptr<userdata::UserQuestsData> questsData,
                          std::shared_ptr<CampaignTimeline> timeline);
  void Clean() override;

 private:
  void OnTimelineEventEnded(const std::shared_ptr<timeline::IReadableTimelineEvent>& event);
  std::shared_ptr<CampaignTimeline> _timeline;
  engine::Subscription _eventEnded;
};

// Levels: "progress_level" when the current level advances; "reach_level_state" when a level's
// state becomes the one named by "level_state" (any letter case).
class LevelQuestsTracker final : public BaseQuestsTracker {
 public:
  LevelQuestsTracker(std::shared_ptr<userdata::UserQuestsData> questsData,
                     std::shared_ptr<userdata::UserLevelsData> levelsData);
  void Clean() override;

 private:
  void OnLevelStateChanged(userdata::UserLevelsData::LevelState state);
  std::shared_ptr<userdata::UserLevelsData> _levelsData;
  engine::Subscription _stateChanged;
  engine::Subscription _progressed;
};

// Enemy kills: "kill_enemies", one per enemy of the level that dies.
class EnemyKillQuestsTracker final : public BaseQuestsTracker {
 public:
  explicit EnemyKillQuestsTracker(std::shared_ptr<userdata::UserQuestsData> questsData);
  void Clean() override;

 private:
  void Follow(EnemyModel* enemy);
  void Leave(EnemyModel* enemy);
  std::shared_ptr<EntityFilter<EnemyModel>> _enemies;
  std::unordered_map<const EnemyModel*, engine::Subscription> _killed;
  engine::Subscription _tracked;
  engine::Subscription _untracked;
};

// Used items: "item_usage" whose given "item_id" and "item_type" equal the item's.
class ItemUsageQuestsTracker final : public BaseQuestsTracker {
 public:
  ItemUsageQuestsTracker(std::shared_ptr<userdata::UserQuestsData> questsData,
                         std::shared_ptr<userdata::UserInventoryData> userInventory);
  void Clean() override;

 private:
  void OnItemUsed(const std::string& itemID);
  std::shared_ptr<userdata::UserInventoryData> _userInventory;
  std::shared_ptr<const data::StaticDatabase<data::ItemData>> _itemsDatabase;
  engine::Subscription _itemUsed;
};

// Processed rewards: "process_reward" whose given "reward_type" equals the reward's and whose
// "used_flags" (comma separated) were all used on it.
class ProcessRewardQuestsTracker final : public BaseQuestsTracker {
 public:
  ProcessRewardQuestsTracker(std::shared_ptr<userdata::UserQuestsData> userQuests,
                             std::shared_ptr<userdata::UserRewardsData> userRewards);
  void Clean() override;

 private:
  void OnRewardClaimed(const std::shared_ptr<Reward>& reward);
  std::shared_ptr<userdata::UserRewardsData> _userRewards;
  engine::Subscription _rewardClaimed;
};

}  // namespace sumfire::progression
