/*
 * Turns each hit into a switch of the life amount, which the ship's shot list notices as a change.
 */
#include "gameplay/combat/hit_target_model.hpp"

#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/lives_comp.hpp"

namespace sumfire {

HitTargetModel::HitTargetModel() : EntityModel(DeferRegistration{}, {0, 0, 0}) {
  _lives = AddComponent<LivesComp>();
  GetModelTags()->AddTag(CombatTags::PLAYER_TARGETABLE);
  GetModelTags()->AddTag(CombatTags::PROJECTILE_DESTROYER);
  if (_lives) {
    _damagedSubscription =
        _lives->DamagedEvent().Subscribe([this](LivesComp* lives, int, BaseModel*) {
          const bool wasOn = _hitSwitch;
          _hitSwitch = !_hitSwitch;
          // From 1 life, a hit of 1 leaves 0 and this sets 2; the next leaves 1 and sets 1. Left
          // at 0, further damage would raise no event.
          lives->SetLifeTo(wasOn ? 1 : 2);
        });
  }
  RegisterSelfAsEntity();
}

void HitTargetModel::SetColor(engine::Color color) {
  if (color == _currentColor) return;
  _currentColor = color;
  _colorChangedEvent.Raise(color);
}

void HitTargetModel::OnModelDestroy() {
  _damagedSubscription.Reset();
  _lives.reset();
  EntityModel::OnModelDestroy();
}

}  // namespace sumfire
