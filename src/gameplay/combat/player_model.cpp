/*
 * Steers the ship and fires its gun without player input. Each Step picks a target, slides towards
 * it, brings the gun along, shoots when lined up and then ages the shot list. PickTarget skips
 * whatever that list holds, so shots are spread over the targets instead of all going to the
 * nearest. The constructor builds the gun and the target filter; ticking starts only in
 * OnModelReady.
 */
#include "gameplay/combat/player_model.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/core/timekeeper_model.hpp"
#include "framework/world/entity_sort_utils.hpp"
#include "framework/world/filter_rules.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "scenes/overlay_color_manager.hpp"

namespace sumfire {

namespace {
int LifeAmountOf(EntityModel& entity) {
  auto lives = entity.GetComponent<LivesComp>();
  // With -1 for no lives component, a target that loses the component after a shot counts as
  // changed in UpdateShotList.
  return lives ? lives->Amount() : -1;
}
}  // namespace

PlayerModel::PlayerModel(std::string skinID, const std::shared_ptr<TimekeeperModel>& timekeeper,
                         Settings settings)
    : EntityModel(DeferRegistration{}, {settings.StartPosition.x, settings.StartPosition.y, 0.0f}),
      _timekeeper(timekeeper),
      _settings(settings),
      _skinID(std::move(skinID)) {
  _lives = AddComponent<LivesComp>();
  // For whoever wants the screen tinted on the ship's behalf (the level states).
  AddComponent<OverlayColorReqComp>();
  if (_settings.Inverted) {
    const auto& transform = GetModelTransform();
    // Must come before the gun is made, as VerticalSign reads this scale for the fire direction
    // and the gun's offset.
    transform->SetScaleY(-transform->Scale().y);
  }
  _gun = MakeEntity<GunModel>(_skinID, timekeeper, engine::Vector2{0.0f, 1.0f} * VerticalSign(),
                              PROJECTILE_VELOCITY);
  // An inverted ship at y 4 gets its gun at 3.4, an upright one at 4.6.
  _gun->GetModelTransform()->SetPos(GetModelTransform()->Position() +
                                    engine::Vector3{0.0f, GUN_OFFSET * VerticalSign(), 0.0f});
  if (_settings.RegisterForMathToBullets) _gun->GetModelTags()->AddTag(CombatTags::MATH_TO_BULLETS);
  if (_settings.RegisterForUI) SetRegisteredForUI(true);

  // The rule set is built up between the open and close calls, so these three lines belong
  // together in this order.
  FilterRules::OpenConstructHasAllTags(PLAYER_TARGETABLE);
  FilterRules::AddComponentToConstruct<LivesComp>(true);
  _targets = EntityFilter<EntityModel>::Create(FilterRules::CloseConstruct());
  RegisterSelfAsEntity();
}

PlayerModel::~PlayerModel() {
  if (_targets) _targets->Clean();
}

float PlayerModel::VerticalSign() const {
  const auto& transform = GetModelTransform();
  return transform && transform->Scale().y < 0.0f ? -1.0f : 1.0f;
}

void PlayerModel::SetSkin(const std::string& skinID) {
  _skinID = skinID;
  if (_gun) _gun->SetSkin(skinID);
  _skinChangedEvent.Raise(_skinID);
}

void PlayerModel::SetRegisteredForUI(bool registered) {
  if (!_gun || !_gun->GetModelTags()) return;
  if (registered) {
    _gun->GetModelTags()->AddTag(CombatTags::BULLET_SLOTS_UI);
  } else {
    _gun->GetModelTags()->RemoveTag(CombatTags::BULLET_SLOTS_UI);
  }
}

void PlayerModel::OnModelReady() {
  auto clock = _timekeeper.lock();
  // An active tick is kept, so a repeated call does not subscribe again.
  if (!clock || _tick.Active()) return;
  _tick = clock->ListenToFrameTick(engine::Lifetime::Of(WeakSelf()),
                                   [this](float deltaTime, float scale) {
                                     if (!IsDestroyed()) Step(deltaTime * scale);
                                   });
}

bool PlayerModel::IsInShotList(const EntityModel* entity) const {
  // Compares addresses only and does not follow ShotEntity, which may outlive its target because
  // the tracker holds that weakly.
  return std::any_of(_shotList.begin(), _shotList.end(),
                     [entity](const ShootTracker& t) { return t.ShotEntity == entity; });
}

EntityModel* PlayerModel::PickTarget() {
  if (!_targets) return nullptr;
  const engine::Vector3 from = GetModelTransform()->Position();
  _targets->CopyAllTo(_candidates);
  EntityModel* best = nullptr;
  for (const std::shared_ptr<EntityModel>& candidate : _candidates) {
    if (candidate->IsDestroyed()) continue;
    auto lives = candidate->GetComponent<LivesComp>();
    if (!lives || !lives->IsAlive() || IsInShotList(candidate.get())) continue;
    const float dy = candidate->GetModelTransform()->Position().y - from.y;
    // Only height counts for the range: at 5.5, a target 5 above is accepted however far it is to
    // the side.
    if (std::fabs(dy) > _range) continue;
    // The first of the nearest: a later candidate replaces it only when strictly nearer.
    if (best == nullptr || EntitySortUtils::CompareDistance(from, *candidate, *best) < 0)
      best = candidate.get();
  }
  return best;
}

void PlayerModel::Step(float dt) {
  if (IsDestroyed()) return;
  const auto& transform = GetModelTransform();

  EntityModel* target = nullptr;
  const auto& holder = _gun ? _gun->BulletsHolder() : nullptr;
  // An empty magazine means no target, and the ship then drifts back to x 0.
  if (holder && holder->BulletAmount() >= 1) target = PickTarget();
  if (target) {
    _currentTarget = std::static_pointer_cast<EntityModel>(target->SharedSelf());
  } else {
    _currentTarget.reset();
  }
  const float aimX = target ? target->GetModelTransform()->Position().x : 0.0f;

  const float dx = aimX - transform->Position().x;
  if (!engine::Approximately(dx, 0.0f)) {
    // At speed 6 and dt 0.02 a step is at most 0.12; with 0.05 left it is 0.05, so the ship does
    // not overshoot.
    const float step = std::min(std::fabs(dx), _desiredSpeed * dt);
    transform->TranslatePosition(dx > 0.0f ? step : -step, 0.0f, 0.0f);
  }

  if (_gun && _gun->GetModelTransform()) {
    // Follows after the slide, so a shot below starts from the ship's new position.
    _gun->GetModelTransform()->SetPos(transform->Position() +
                                      engine::Vector3{0.0f, GUN_OFFSET * VerticalSign(), 0.0f});
    // dx is the distance before this tick's slide: at 0.2 the ship moves closer but holds fire
    // until a later tick.
    if (std::fabs(dx) < FIRE_ALIGNMENT && target != nullptr && !target->IsDestroyed()) {
      // Shoot raises events whose handlers may destroy the target; this reference keeps it valid
      // for reading its lives afterwards.
      std::shared_ptr<BaseModel> keep = target->SharedSelf();
      if (_gun->Shoot()) {
        _shotList.push_back(ShootTracker{std::static_pointer_cast<EntityModel>(keep), target, 0.0f,
                                         LifeAmountOf(*target)});
      }
    }
  }
  // A handler run during the shot may have destroyed the ship, and its teardown has then cleared
  // the list already.
  if (!IsDestroyed()) UpdateShotList(dt);
  // Drops the shared references, so that the ship keeps no target alive between ticks.
  _candidates.clear();
}

void PlayerModel::UpdateShotList(float dt) {
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (std::size_t i = _shotList.size(); i-- > 0;) {
    ShootTracker& tracker = _shotList[i];
    std::shared_ptr<EntityModel> entity = tracker.ShotModel.lock();
    // With ticks of 0.25 the wait reaches 1.0 in the fourth update, counting the one in the tick
    // of the shot, and the entry goes in the fifth.
    bool remove = !entity || entity->IsDestroyed() || tracker.WaitTime >= SHOOT_WAIT_TIME_SECONDS;
    if (!remove) {
      const int amount = LifeAmountOf(*entity);
      // A change in either direction ends the wait, so healing frees the target as well.
      if (amount != tracker.LifeAmount) {
        remove = true;
      } else {
        tracker.WaitTime += dt;
        tracker.LifeAmount = amount;
      }
    }
    if (remove) _shotList.erase(_shotList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void PlayerModel::OnModelDestroy() {
  _tick.Reset();
  if (_targets) {
    _targets->Clean();
    _targets.reset();
  }
  _candidates.clear();
  _shotList.clear();
  _currentTarget.reset();
  // The move empties _gun first, so whatever runs during the gun's teardown finds the ship without
  // one.
  if (auto gun = std::move(_gun)) DestroyNow(*gun);
  _gun.reset();
  _lives.reset();
  EntityModel::OnModelDestroy();
}

}  // namespace sumfire
