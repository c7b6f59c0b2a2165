#pragma once
// The enemy wave: spawns the entries' enemies one after another above the view, each entry's
// enemies with its own delay and speed, and ends (through its kills progressor) when every
// spawned enemy has died. While it runs, right answers load the player's gun and the bullet
// bar shows it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "gameplay/campaign/campaign_level.hpp"
#include "timeline/timeline_event.hpp"

namespace sumfire::gameplay {

struct SpawnData {
  std::int32_t EnemyAmount = 0;
  float DelayAfterSpawn = 0.0f;  // seconds
  float EnemySpeed = 0.0f;       // units per second
};

class SpawnMobsEventData final : public timeline::BaseTimelineEventData {
 public:
  SpawnMobsEventData() = default;
  explicit SpawnMobsEventData(std::vector<gameplay::SpawnData> spawnInstructions)
      : SpawnData(std::move(spawnInstructions)) {}
  std::vector<gameplay::SpawnData> SpawnData;
};

class SpawnMobsEvent final
    : public timeline::BaseTimelineEvent<SpawnMobsEventData, ICampaignLevel> {
 public:
  SpawnMobsEvent() = default;
  ~SpawnMobsEvent() override;

  std::int32_t TotalEnemies() const { return _totalEnemies; }
  std::int32_t EnemiesSpawnedFromCurrentEntry() const { return _spawnedFromEntry; }
  std::size_t CurrentEntryIndex() const { return _entryIndex; }

 protected:
  void PreActivate(timeline::TimelineState<ICampaignLevel>& timelineState,
                   const std::shared_ptr<SpawnMobsEventData>& data) override;
  std::shared_ptr<timeline::BaseTimelineEventProgressor> CreateSupportedProgressor(
      const std::string& progressorName) override;
  void EventActivated() override;
  void EventDeactivated() override;

 private:
  void OnFrameTick(float deltaTime, float timeScale);
  void Spawn(const SpawnData& entry);

  engine::LifeToken _life;
  engine::Subscription _tick;
  float _waitTime = 0.0f;
  std::size_t _entryIndex = 0;
  std::int32_t _spawnedFromEntry = 0;
  std::int32_t _totalEnemies = 0;
};

}  // namespace sumfire::gameplay
