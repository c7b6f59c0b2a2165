/*
 * Fires projectiles from a pool that the gun owns. Shoot passes its checks, spends a bullet, takes
 * a retired projectile or makes one, then tags, places and launches it before raising the fired
 * event. A projectile stays in _projectiles between flights, so the pool grows only when a shot
 * finds none retired.
 */
#include "gameplay/combat/gun_model.hpp"

#include <utility>
#include <vector>

#include "audio/audio_globals.hpp"
#include "audio/audio_req_comp.hpp"
#include "engine/core/random.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/projectile_model.hpp"

namespace sumfire {

GunModel::GunModel(std::string skinID, const std::shared_ptr<TimekeeperModel>& timekeeper,
                   engine::Vector2 fireDirection, float projectileVelocity)
    : EntityModel(DeferRegistration{}, {0, 0, 0}),
      _timekeeper(timekeeper),
      _fireDirection(fireDirection),
      _projectileVelocity(projectileVelocity),
      _skinID(std::move(skinID)) {
  _bulletsHolder = AddComponent<BulletsHolderComp>();
  _audio = AddComponent<AudioReqComp>();
  RegisterSelfAsEntity();
}

void GunModel::SetSkin(const std::string& skinID) {
  _skinID = skinID;
  // Raised even when the id is the same as before.
  _skinChangedEvent.Raise(_skinID);
}

bool GunModel::Shoot() {
  if (IsDestroyed() || !_bulletsHolder) return false;
  auto clock = _timekeeper.lock();
  if (!clock) return false;
  // The last check, because it is the one that spends: a gun without a clock keeps its bullet.
  if (!_bulletsHolder->UseBullets(1)) return false;

  // A retired projectile of this gun flies again; a new one joins the pool otherwise.
  std::shared_ptr<ProjectileModel> projectile;
  if (ProjectileModel* retired =
          _projectiles.Find([](const ProjectileModel& p) { return p.IsRetired(); })) {
    projectile = std::static_pointer_cast<ProjectileModel>(retired->SharedSelf());
    projectile->SetDamage(1);
  } else {
    projectile = MakeEntity<ProjectileModel>(clock, 1, std::vector<std::string>{});
    projectile->SetRecyclable(true);
    _projectiles.Hold(projectile);
  }
  CopyTagsTo(*projectile);
  if (_audio) {
    const float pitch = engine::Random::Shared().Range(MIN_SHOT_PITCH, MAX_SHOT_PITCH);
    _audio->PlaySoloAudio(AudioGlobals::EFFECT_SHOOT_GUN, AudioGlobals::EFFECTS_STATION, 1.0f,
                          pitch);
  }
  if (const auto& transform = GetModelTransform()) {
    projectile->GetModelTransform()->SetPos(transform->Position());
  }
  // Placed before the launch, so that the flight starts at the gun. Direction (0, -1) at speed 30
  // gives a velocity of (0, -30).
  projectile->Launch(_fireDirection * _projectileVelocity);
  _projectileFiredEvent.Raise(projectile);
  return true;
}

std::size_t GunModel::ProjectilesInFlight() const {
  std::size_t count = 0;
  // Retired projectiles are still held, so this count can be lower than ProjectilesOwned.
  _projectiles.ForEach([&count](const ProjectileModel& p) { count += p.IsInFlight() ? 1 : 0; });
  return count;
}

void GunModel::CopyTagsTo(ProjectileModel& projectile) const {
  const auto& tags = projectile.GetModelTags();
  const auto& own = GetModelTags();
  if (!tags || !own) return;
  // Tags the gun dropped since the last shot go (from the last, as the list shrinks).
  const std::vector<std::string>& current = tags->Tags();
  // The test reads i before lowering it: three tags are visited as 2, 1, 0 and an empty list not
  // at all, so the wrapped unsigned index is never used.
  for (std::size_t i = current.size(); i-- > 0;) {
    const std::string& tag = current[i];
    // RemoveTag gets its own copy of the string, since tag refers into the list being changed.
    if (tag != ProjectileModel::PROJECTILE_TAG && !own->HasTag(tag))
      tags->RemoveTag(std::string(tag));
  }
  tags->AddTag(ProjectileModel::PROJECTILE_TAG);
  for (const std::string& tag : own->Tags()) tags->AddTag(tag);
}

void GunModel::OnModelDestroy() {
  _projectiles.DestroyAll();
  _bulletsHolder.reset();
  _audio.reset();
  EntityModel::OnModelDestroy();
}

}  // namespace sumfire
