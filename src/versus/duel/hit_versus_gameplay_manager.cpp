/*
 * Turns damage on one shared target into a tug-of-war score. Damage arrives through the target's
 * lives event, is credited to a side by the tags of its origin, moves the score by one step, and
 * the score then decides where the target stands between the goals. The target is held weakly, so
 * each use locks it first and does nothing once it is gone.
 */
#include "versus/duel/hit_versus_gameplay_manager.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "framework/world/entity_model.hpp"
#include "gameplay/combat/hit_target_model.hpp"
#include "gameplay/combat/lives_comp.hpp"

namespace sumfire {

HitVersusGameplayManager::HitVersusGameplayManager(int sideProgressAmount,
                                                   const std::shared_ptr<HitTargetModel>& hitTarget,
                                                   std::string user1Tag, std::string user2Tag,
                                                   engine::Vector2 user1GoalPos,
                                                   engine::Vector2 user2GoalPos)
    : _hitTarget(hitTarget),
      _user1Tag(std::move(user1Tag)),
      _user2Tag(std::move(user2Tag)),
      _user1Goal(user1GoalPos),
      _user2Goal(user2GoalPos) {
  // The goal is twice the side amount: a side amount beyond half the largest number would
  // overflow it, so it is refused like an empty one.
  if (sideProgressAmount < 1 || sideProgressAmount > std::numeric_limits<int>::max() / 2)
    throw std::invalid_argument("SideProgressAmount must be greater than 0!");
  _goalProgress = 2 * sideProgressAmount;
  _gameProgress = sideProgressAmount;
  if (hitTarget && hitTarget->Lives()) {
    _damaged = hitTarget->Lives()->DamagedEvent().Subscribe(
        _life, [this](LivesComp* lives, int amount, BaseModel* origin) {
          OnTargetDamaged(lives, amount, origin);
        });
  }
  RelocateHitTarget();
}

HitVersusGameplayManager::~HitVersusGameplayManager() {
  // The damage handler captures this, so the lifetime it is bound to ends before the members go.
  _life.End();
}

engine::Color HitVersusGameplayManager::GetColorForUserTag(const std::string& userTag) const {
  if (userTag == _user1Tag) return User1Color;
  if (userTag == _user2Tag) return User2Color;
  return engine::Color::White();
}

void HitVersusGameplayManager::RelocateHitTarget() {
  auto target = _hitTarget.lock();
  if (!target || target->IsDestroyed()) return;
  // With a side amount of 5 the goal is 10 and the start is 5, a share of 0.5; one hit by user 1
  // gives 6, so the target moves to 0.6 of the way towards user 2's goal.
  const float share = GameProgressNormalized();
  const engine::Vector2 place = _user1Goal + (_user2Goal - _user1Goal) * share;
  target->GetModelTransform()->SetPos({place.x, place.y, 0.0f});
}

void HitVersusGameplayManager::OnTargetDamaged(LivesComp* /*lives*/, int /*amount*/,
                                               BaseModel* origin) {
  auto target = _hitTarget.lock();
  if (!target) return;
  // A null origin, or one that is not an entity, yields no tags; progress then stays as it was and
  // the hit ends without an event.
  const auto* entity = dynamic_cast<const EntityModel*>(origin);
  const auto& tags = entity != nullptr ? entity->GetModelTags() : nullptr;
  const int previous = _gameProgress;
  int progress = previous;
  std::string hitter;
  if (tags && tags->HasTag(_user1Tag)) {
    ++progress;
    target->SetColor(User1Color);
    hitter = _user1Tag;
  } else if (tags && tags->HasTag(_user2Tag)) {
    --progress;
    target->SetColor(User2Color);
    hitter = _user2Tag;
  }
  progress = std::clamp(progress, 0, _goalProgress);
  // A further hit by the winning side is clamped back to the same value and stops here, so it
  // raises neither event again.
  if (progress == previous) return;
  _gameProgress = progress;
  if (_gameProgress == _goalProgress) {
    _gameOverEvent.Raise(_user1Tag);
  } else if (_gameProgress == 0) {
    _gameOverEvent.Raise(_user2Tag);
  }
  // A game-over handler may already have called Clean; the target then no longer locks and this
  // does nothing.
  RelocateHitTarget();
  _progressChangedEvent.Raise(_gameProgress, previous, hitter);
}

void HitVersusGameplayManager::Clean() {
  _gameOverEvent.Clear();
  _progressChangedEvent.Clear();
  _damaged.Reset();
  _hitTarget.reset();
}

}  // namespace sumfire
