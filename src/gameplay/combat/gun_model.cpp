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
  _skinChangedEvent.Raise(_skinID);
}

bool GunModel::Shoot() {
  if (IsDestroyed() || !_bulletsHolder) return false;
  auto clock = _timekeeper.lock();
  if (!clock) return false;
  if (!_bulletsHolder->UseBullets(1)) return false;

  auto projectile = MakeEntity<ProjectileModel>(clock, 1, std::vector<std::string>{});
  if (const auto& tags = projectile->GetModelTags()) {
    tags->AddTag(ProjectileModel::PROJECTILE_TAG);
    if (const auto& own = GetModelTags()) tags->AddTags(own->Tags());
  }
  if (_audio) {
    const float pitch = engine::Random::Shared().Range(MIN_SHOT_PITCH, MAX_SHOT_PITCH);
    _audio->PlaySoloAudio(AudioGlobals::EFFECT_SHOOT_GUN, AudioGlobals::EFFECTS_STATION, 1.0f,
                          pitch);
  }
  if (const auto& transform = GetModelTransform()) {
    projectile->GetModelTransform()->SetPos(transform->Position());
  }
  _inFlight.Hold(projectile);
  projectile->Launch(_fireDirection * _projectileVelocity);
  _projectileFiredEvent.Raise(projectile);
  return true;
}

void GunModel::OnModelDestroy() {
  _inFlight.DestroyAll();
  _bulletsHolder.reset();
  _audio.reset();
  EntityModel::OnModelDestroy();
}

}  // namespace sumfire
