#pragma once
// A projectile: flies straight once launched, damages the living entities it touches
// (optionally only those with one of its tags to hit), passes through them unless they stop
// projectiles, and ends after MAXIMUM_LIFE_TIME seconds of game time.
//
// Ending destroys it, unless it is recyclable: then it retires instead (stops, touches
// nothing, RetiredEvent) and waits in its gun's pool until the gun launches it again
// (LaunchedEvent), so that a steady fire creates no models and no views.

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
  bool IsRetired() const { return _retired; }
  // Launched, not retired and not destroyed.
  bool IsInFlight() const { return IsLaunched() && !_retired && !IsDestroyed(); }
  bool IsRecyclable() const { return _recyclable; }
  void SetRecyclable(bool recyclable) { _recyclable = recyclable; }

  // (projectile) when a recyclable projectile ends / is launched again.
  engine::Event<ProjectileModel*>& RetiredEvent() { return _retiredEvent; }
  engine::Event<ProjectileModel*>& LaunchedEvent() { return _launchedEvent; }

  // Acts once per flight: when the stored velocity is still zero (not launched yet, or
  // retired) and the given one is not, stores it and moves with the frame clock. Other calls
  // are ignored.
  void Launch(engine::Vector2 velocity);
  // The touched entity: damaged when it holds lives (and one of the tags to hit, when
  // there are any); the projectile is destroyed when the entity stops projectiles.
  void Collide(EntityModel& touched);

 protected:
  void OnModelDestroy() override;

 private:
  void OnFrameTick(float deltaTime, float timeScale);
  // Retires a recyclable projectile, destroys any other.
  void End();

  std::weak_ptr<TimekeeperModel> _timekeeper;
  engine::Subscription _tick;
  int _damage;
  std::vector<std::string> _tagsToHit;
  float _lifeTime = 0.0f;
  engine::Vector2 _velocity{};
  bool _recyclable = false;
  bool _retired = false;
  engine::EventSource<ProjectileModel*> _retiredEvent;
  engine::EventSource<ProjectileModel*> _launchedEvent;
};

}  // namespace sumfire
