#pragma once
// Counts the deaths of the entities an event spawned: every entity that carries the event's
// tag and holds an enabled lives component counts as spawned when it appears; at each death
// the value becomes the number spawned minus those still alive, so entities that died or went
// away are all counted.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "framework/world/entity_filter.hpp"
#include "timeline/timeline_event_progressor.hpp"

namespace sumfire {
class LivesComp;
class BaseModel;
}  // namespace sumfire

namespace sumfire::gameplay {

class KillsProgressor final : public timeline::BaseTimelineEventProgressor {
 public:
  static constexpr const char* PROGRESSOR_NAME = "KillsProgressor";

  KillsProgressor(std::string eventEntityTag, std::int32_t goalKills);
  ~KillsProgressor() override;

  std::string ProgressorName() const override { return PROGRESSOR_NAME; }
  void StartProgressor(const std::string& optionalValueStrings) override;
  void EndProgressor() override;

  const std::string& EventEntityTag() const { return _eventEntityTag; }
  std::int32_t EntitiesSpawned() const { return _entitiesSpawned; }
  bool IsRunning() const { return _spawnedKillablesTrackerFilter != nullptr; }

 private:
  void OnTracked(EntityModel* entity);
  void OnUntracked(EntityModel* entity);
  void OnDamaged(LivesComp* lives);

  engine::LifeToken _life;
  std::string _eventEntityTag;
  std::shared_ptr<EntityFilter<EntityModel>> _spawnedKillablesTrackerFilter;
  engine::Subscription _trackedSubscription;
  engine::Subscription _untrackedSubscription;
  std::unordered_map<const EntityModel*, engine::Subscription> _damageSubscriptions;
  std::int32_t _entitiesSpawned = 0;
};

}  // namespace sumfire::gameplay
