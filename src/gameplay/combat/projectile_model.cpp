/*
 * Moves a projectile with the frame clock and settles what a touch does to it. Launch stores the
 * velocity and subscribes to the clock, the ticks then move it and age it, and both a timeout and
 * a stopping hit finish in End.
 */
#include "gameplay/combat/projectile_model.hpp"

#include <utility>

#include "framework/core/timekeeper_model.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/lives_comp.hpp"

namespace sumfire {

ProjectileModel::ProjectileModel(const std::shared_ptr<TimekeeperModel>& timekeeper,
                                 int damageAmount, std::vector<std::string> tagsToHit)
    : EntityModel(DeferRegistration{}, {0, 0, 0}),
      _timekeeper(timekeeper),
      _damage(damageAmount),
      _tagsToHit(std::move(tagsToHit)) {
  // The base constructor is told to defer registration, so it happens here, once the members have
  // their values.
  RegisterSelfAsEntity();
}

void ProjectileModel::Launch(engine::Vector2 velocity) {
  if (IsDestroyed() || !(_velocity == engine::Vector2{}) || velocity == engine::Vector2{}) return;
  // The clock is held weakly and may be gone; returning before a field changes leaves the
  // projectile ready for a later launch.
  auto clock = _timekeeper.lock();
  if (!clock) return;
  _velocity = velocity;
  _lifeTime = 0.0f;
  const bool relaunch = _retired;
  _retired = false;
  // One subscription for the projectile's whole life: a relaunch subscribes nothing anew.
  if (!_tick.Active()) {
    _tick = clock->ListenToFrameTick(engine::Lifetime::Of(WeakSelf()),
                                     [this](float dt, float scale) { OnFrameTick(dt, scale); });
  }
  if (relaunch) _launchedEvent.Raise(this);
}

void ProjectileModel::OnFrameTick(float deltaTime, float timeScale) {
  // A retired projectile keeps its subscription, so ticks still arrive and must be ignored.
  if (IsDestroyed() || _retired) return;
  const float dt = deltaTime * timeScale;
  if (const auto& transform = GetModelTransform())
    transform->TranslatePosition(_velocity.x * dt, _velocity.y * dt, 0.0f);
  // Age counts scaled time: at a time scale of 0.5 the limit of 2 seconds is reached after 4
  // unscaled ones.
  _lifeTime += dt;
  if (_lifeTime >= MAXIMUM_LIFE_TIME) End();
}

void ProjectileModel::End() {
  if (!_recyclable) {
    DestroyNow(*this);
    return;
  }
  if (_retired) return;
  _retired = true;
  // Launch accepts only a projectile whose velocity is zero, so without this reset it could not
  // fly again.
  _velocity = {};
  _lifeTime = 0.0f;
  _retiredEvent.Raise(this);
}

void ProjectileModel::Collide(EntityModel& touched) {
  if (IsDestroyed() || _retired || touched.IsDestroyed()) return;
  const auto& tags = touched.GetModelTags();
  if (!_tagsToHit.empty() && (!tags || !tags->HasAnyTag(_tagsToHit))) return;
  // Keep both alive: the damage handlers may destroy either of them.
  std::shared_ptr<BaseModel> self = SharedSelf();
  std::shared_ptr<BaseModel> other = touched.SharedSelf();
  // Read before the damage: a target that dies of it loses its tags.
  static const std::string destroyerTag(PROJECTILE_DESTROYER_TAG);  // made once, not per hit
  const bool stopsProjectiles = tags && tags->HasTag(destroyerTag);
  if (auto lives = touched.GetComponent<LivesComp>()) lives->Damage(_damage, this);
  if (stopsProjectiles && !IsDestroyed()) End();
}

void ProjectileModel::OnModelDestroy() {
  _tick.Reset();
  EntityModel::OnModelDestroy();
}

}  // namespace sumfire
