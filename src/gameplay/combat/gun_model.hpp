#pragma once
// The ship's gun: a magazine (BulletsHolderComp), a fire direction and a projectile speed.
// Each shot uses one bullet and launches a projectile from the gun's position that carries
// the tag "projectile" and a copy of every tag of the gun (so a hit can be traced to its
// side). The gun's tags also decide who loads it ("MathToBulletsManager") and which gun the
// bullet bar shows ("BulletSlotsUIModel").

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "framework/world/entity_model.hpp"
#include "gameplay/combat/owned_entities.hpp"
#include "gameplay/combat/projectile_model.hpp"

namespace sumfire {

class AudioReqComp;
class BulletsHolderComp;
class ProjectileModel;
class TimekeeperModel;

class GunModel : public EntityModel {
 public:
  static constexpr float MIN_SHOT_PITCH = 0.85f;
  static constexpr float MAX_SHOT_PITCH = 1.2f;

  GunModel(std::string skinID, const std::shared_ptr<TimekeeperModel>& timekeeper,
           engine::Vector2 fireDirection, float projectileVelocity);

  // (skin id)
  engine::Event<const std::string&>& SkinChangedEvent() { return _skinChangedEvent; }
  // (the new projectile), after it was placed and launched.
  engine::Event<const std::shared_ptr<ProjectileModel>&>& ProjectileFiredEvent() {
    return _projectileFiredEvent;
  }

  // None once the gun is destroyed.
  const std::shared_ptr<BulletsHolderComp>& BulletsHolder() const { return _bulletsHolder; }
  engine::Vector2 FireDirection() const { return _fireDirection; }
  float ProjectileVelocity() const { return _projectileVelocity; }
  const std::string& SkinID() const { return _skinID; }
  const std::shared_ptr<TimekeeperModel> Timekeeper() const { return _timekeeper.lock(); }

  void SetSkin(const std::string& skinID);
  // Uses one bullet and fires a projectile; false (nothing fired) without a bullet, without
  // a clock, or once destroyed.
  bool Shoot();
  // The gun owns its projectiles: those in flight and the retired ones waiting in its pool
  // to be fired again (its projectiles are recyclable). Destroying the gun destroys them.
  std::size_t ProjectilesInFlight() const;
  std::size_t ProjectilesOwned() const { return _projectiles.Count(); }

 protected:
  void OnModelDestroy() override;

 private:
  engine::EventSource<const std::string&> _skinChangedEvent;
  engine::EventSource<const std::shared_ptr<ProjectileModel>&> _projectileFiredEvent;
  // Gives the projectile the gun's tags (and "projectile"), changing only what differs.
  void CopyTagsTo(ProjectileModel& projectile) const;

  OwnedEntities<ProjectileModel> _projectiles;
  std::shared_ptr<BulletsHolderComp> _bulletsHolder;
  std::shared_ptr<AudioReqComp> _audio;
  std::weak_ptr<TimekeeperModel> _timekeeper;
  engine::Vector2 _fireDirection;
  float _projectileVelocity;
  std::string _skinID;
};

}  // namespace sumfire
