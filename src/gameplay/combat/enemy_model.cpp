/*
 * Carries an enemy from construction to teardown. The frame tick drives Step, which moves it and
 * tests for a crash, while damage from others arrives through the lives event in OnDamaged. Both
 * paths can lead to Die, which announces the death while the components are still held and then
 * destroys the model. OnModelDestroy lets go of the tick, the filter and the components.
 */
#include "gameplay/combat/enemy_model.hpp"

#include "audio/audio_globals.hpp"
#include "audio/audio_req_comp.hpp"
#include "engine/core/random.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"

namespace sumfire {

EnemyModel::EnemyModel(const std::shared_ptr<TimekeeperModel>& timekeeper, engine::Vector2 startPos,
                       float speed)
    : EntityModel(DeferRegistration{}, {startPos.x, startPos.y, 0.0f}),
      _timekeeper(timekeeper),
      _speed(speed) {
  _lives = AddComponent<LivesComp>();
  GetModelTags()->AddTag(CombatTags::PLAYER_TARGETABLE);
  _audio = AddComponent<AudioReqComp>();
  _players = EntityFilter<PlayerModel>::Create();
  if (_lives) {
    _damagedSubscription =
        _lives->DamagedEvent().Subscribe([this](LivesComp* lives, int amount, BaseModel* origin) {
          OnDamaged(lives, amount, origin);
        });
  }
  if (timekeeper) {
    _tick = timekeeper->ListenToFrameTick(engine::Lifetime::Of(WeakSelf()),
                                          [this](float dt, float scale) {
                                            if (!IsDestroyed()) Step(dt * scale);
                                          });
  }
  // Registration was deferred in the base constructor and comes last, when the tag and the lives
  // that the ship's target filter asks for are in place.
  RegisterSelfAsEntity();
}

EnemyModel::~EnemyModel() {
  if (_players) _players->Clean();
}

void EnemyModel::Step(float dt) {
  if (IsDestroyed()) return;
  const auto& transform = GetModelTransform();
  // A tick of 0.02 at scale 0.5 gives dt 0.01, so at speed 2.5 the enemy sinks 0.025.
  transform->TranslatePosition(0.0f, -_speed * dt, 0.0f);
  if (!_players) return;
  PlayerModel* player = _players->FirstHeld();
  if (player == nullptr || player->IsDestroyed()) return;
  if (transform->Position().y >= player->GetModelTransform()->Position().y) return;
  // It crashes into the ship: one life lost, then the enemy explodes. (Left alive below the
  // ship it would take a life every tick, all of a ship's lives in as many frames.)
  std::shared_ptr<BaseModel> keep = SharedSelf();
  // Set before the damage, whose handlers may destroy this enemy: the spawner reads the flag
  // during the teardown to choose its counter.
  _reachedShip = true;
  if (const auto& lives = player->Lives()) lives->Damage(1, this);
  if (!IsDestroyed()) Die();
}

void EnemyModel::OnDamaged(LivesComp* lives, int /*amount*/, BaseModel* /*origin*/) {
  if (IsDestroyed() || lives->IsAlive()) return;
  Die();
}

void EnemyModel::Die() {
  std::shared_ptr<BaseModel> keep = SharedSelf();
  _killedEvent.Raise();
  // A KilledEvent handler may have destroyed the enemy already; OnModelDestroy has then reset
  // _audio and no sound is asked for.
  if (_audio) {
    const float pitch = engine::Random::Shared().Range(MIN_EXPLOSION_PITCH, MAX_EXPLOSION_PITCH);
    _audio->PlaySoloAudio(AudioGlobals::EFFECT_EXPLOSION, AudioGlobals::EFFECTS_STATION, 1.0f,
                          pitch);
  }
  DestroyNow(*this);
}

void EnemyModel::OnModelDestroy() {
  _tick.Reset();
  if (_players) {
    _players->Clean();
    _players.reset();
  }
  _damagedSubscription.Reset();
  _lives.reset();
  _audio.reset();
  EntityModel::OnModelDestroy();
}

}  // namespace sumfire
