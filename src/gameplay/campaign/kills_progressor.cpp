/*
 * Measures an event's progress by the deaths of entities carrying its tag. A filter reports
 * entities as they come and go; each one with lives is counted once and watched for damage. When
 * damage leaves no lives, the living are counted again and the value is recomputed. Starting
 * always ends the previous run first, so counts and subscriptions never carry over.
 */
#include "gameplay/campaign/kills_progressor.hpp"

#include <utility>

#include "gameplay/combat/lives_comp.hpp"

namespace sumfire::gameplay {

KillsProgressor::KillsProgressor(std::string eventEntityTag, std::int32_t goalKills)
    : BaseTimelineEventProgressor(goalKills), _eventEntityTag(std::move(eventEntityTag)) {}

KillsProgressor::~KillsProgressor() {
  _life.End();
  EndProgressor();
}

void KillsProgressor::StartProgressor(const std::string& optionalValueStrings) {
  (void)optionalValueStrings;
  EndProgressor();
  _entitiesSpawned = 0;
  // The rules are assembled through static calls, so opening, adding and closing must stay
  // together in this order.
  FilterRules::OpenConstructHasAllTags(_eventEntityTag);
  FilterRules::AddComponentToConstruct<LivesComp>(true);
  const FilterRules rules = FilterRules::CloseConstruct();
  _spawnedKillablesTrackerFilter = EntityFilter<EntityModel>::Create(rules);
  _trackedSubscription = _spawnedKillablesTrackerFilter->TrackedEvent().Subscribe(
      _life, [this](EntityModel* entity) { OnTracked(entity); });
  _untrackedSubscription = _spawnedKillablesTrackerFilter->UntrackedEvent().Subscribe(
      _life, [this](EntityModel* entity) { OnUntracked(entity); });
  // Entities that already existed are picked up here. Subscribing first leaves no gap, and
  // OnTracked ignores one that arrives by both routes.
  for (const auto& entity : _spawnedKillablesTrackerFilter->GetAll()) OnTracked(entity.get());
}

void KillsProgressor::EndProgressor() {
  // Subscriptions go before the filter is cleaned, so its clean-up cannot call back into this
  // object. With no filter running, this does nothing harmful.
  _damageSubscriptions.clear();
  _trackedSubscription.Reset();
  _untrackedSubscription.Reset();
  if (std::shared_ptr<EntityFilter<EntityModel>> filter =
          std::move(_spawnedKillablesTrackerFilter)) {
    _spawnedKillablesTrackerFilter.reset();
    filter->Clean();
  }
}

void KillsProgressor::OnTracked(EntityModel* entity) {
  if (entity == nullptr || _damageSubscriptions.count(entity) != 0) return;
  std::shared_ptr<LivesComp> lives = entity->GetComponent<LivesComp>();
  if (!lives) return;
  _damageSubscriptions[entity] = lives->DamagedEvent().Subscribe(
      _life, [this](LivesComp* damaged, int, BaseModel*) { OnDamaged(damaged); });
  ++_entitiesSpawned;
}

void KillsProgressor::OnUntracked(EntityModel* entity) {
  // The spawned count stays as it is: an entity that left without dying is missing from the living
  // and enters the value at the next death.
  _damageSubscriptions.erase(entity);
}

void KillsProgressor::OnDamaged(LivesComp* lives) {
  if (lives == nullptr || lives->Amount() > 0 || !_spawnedKillablesTrackerFilter) return;
  if (BaseModel* owner = lives->Parent()) {
    auto it = _damageSubscriptions.find(dynamic_cast<EntityModel*>(owner));
    // The dead entity's subscription is removed so that further damage to it cannot trigger
    // another count.
    if (it != _damageSubscriptions.end()) _damageSubscriptions.erase(it);
  }
  std::int32_t alive = 0;
  for (const auto& entity : _spawnedKillablesTrackerFilter->GetAll()) {
    std::shared_ptr<LivesComp> entityLives = entity->GetComponent<LivesComp>();
    if (entityLives && entityLives->Amount() > 0) ++alive;
  }
  // With 6 spawned and 4 still alive the value is 2. Recomputing it, instead of adding one per
  // death, also covers several entities lost at once.
  UpdateValue(_entitiesSpawned - alive);
}

}  // namespace sumfire::gameplay
