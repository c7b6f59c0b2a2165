#pragma once
// A projectile: flies straight once launched, damages the living entities it touches
// (optionally only those with one of its tags to hit), passes through them unless they stop
// projectiles, and destroys itself after MAXIMUM_LIFE_TIME seconds of game time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "framework/world/entity_model.hpp"

namespace sumfire {

class TimekeeperModel;

class ProjectileModel : public EntityModel {
 public:
  static constexpr float MAXIMUM_LIFE_TIME = 2.0f;
  static constexpr const char* PROJECTILE_TAG = "projectile";
  static constexpr const char* PROJECTILE_DESTROYER_TAG = "projectileDestroyer";

  // Registers with the tracker when made with MakeEntity (or at once with MakeModel). Not
  // launched: velocity zero, no clock subscription yet.
  ProjectileModel(const std::shared_ptr<TimekeeperModel>& timekeeper, int damageAmount,
                  std::vector<std::string> tagsToHit);

  int Damage() const { return _damage; }
  void SetDamage(int amount) { _damage = amount; }
  const std::vector<std::string>& TagsToHit() const { return _tagsToHit; }
  float LifeTime() const { return _lifeTime; }
  engine::Vector2 Velocity() const { return _velocity; }
  bool IsLaunched() const { return _tick.Active(); }

  // Acts once: when not launched yet and the velocity is not zero, stores it and starts to
  // move with the frame clock. Later calls are ignored.
  void Launch(engine::Vector2 velocity);
  // The touched entity: damaged when it holds lives (and one of the tags to hit, when
  // there are any); the projectile is destroyed when the entity stops projectiles.
  void Collide(EntityModel& touched);

 protected:
  void OnModelDestroy() override;

 private:
  void OnFrameTick(float deltaTime, float timeScale);

  std::weak_ptr<TimekeeperModel> _timekeeper;
  engine::Subscription _tick;
  int _damage;
  std::vector<std::string> _tagsToHit;
  float _lifeTime = 0.0f;
  engine::Vector2 _velocity{};
};

}  // namespace sumfire
