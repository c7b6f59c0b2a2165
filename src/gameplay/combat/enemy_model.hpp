#pragma once
// An enemy: enters above the play field, sinks straight down at its speed and dies from one
// hit (KilledEvent, an explosion sound, then it destroys itself). Once it sinks below the
// first player's ship it crashes into it: the ship loses one life (damage on no lives left
// changes nothing) and the enemy dies the same way, its lives untouched, so it does not
// count as shot down.

#include <cstdint>
#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "framework/world/entity_filter.hpp"
#include "framework/world/entity_model.hpp"

namespace sumfire {

class AudioReqComp;
class LivesComp;
class PlayerModel;
class TimekeeperModel;

class EnemyModel : public EntityModel {
 public:
  static constexpr float ENEMY_SPEED = 2.5f;
  static constexpr float MIN_EXPLOSION_PITCH = 0.85f;
  static constexpr float MAX_EXPLOSION_PITCH = 1.25f;

  EnemyModel(const std::shared_ptr<TimekeeperModel>& timekeeper, engine::Vector2 startPos,
             float speed);
  ~EnemyModel() override;

  // Raised once, when the enemy dies (before it is destroyed).
  engine::Event<>& KilledEvent() { return _killedEvent; }

  // None once destroyed.
  const std::shared_ptr<LivesComp>& Lives() const { return _lives; }
  // Whether it died by crashing into the ship.
  bool ReachedShip() const { return _reachedShip; }
  float Speed() const { return _speed; }

  // One step of sinking and of hurting the ship, dt in game seconds (the clock's tick calls
  // it).
  void Step(float dt);

 protected:
  void OnModelDestroy() override;

 private:
  void OnDamaged(LivesComp* lives, int amount, BaseModel* origin);
  // KilledEvent, the explosion sound, then the teardown.
  void Die();

  engine::EventSource<> _killedEvent;
  std::shared_ptr<LivesComp> _lives;
  std::shared_ptr<AudioReqComp> _audio;
  std::weak_ptr<TimekeeperModel> _timekeeper;
  engine::Subscription _tick;
  engine::Subscription _damagedSubscription;
  std::shared_ptr<EntityFilter<PlayerModel>> _players;
  float _speed;
  bool _reachedShip = false;
};

}  // namespace sumfire
