#pragma once
// Health of an entity: an amount between 0 and a maximum. Damage and healing report the
// amount that really changed, together with the model that caused it (a projectile, an
// enemy, or none).

#include "engine/core/event.hpp"
#include "framework/core/base_model_component.hpp"

namespace sumfire {

class LivesComp : public BaseModelComponent {
 public:
  // (lives, amount actually changed, origin model or none)
  using LivesEvent = engine::Event<LivesComp*, int, BaseModel*>;

  LivesComp() = default;

  LivesEvent& DamagedEvent() { return _damagedEvent; }
  LivesEvent& HealedEvent() { return _healedEvent; }

  int MaxAmount() const { return _maxAmount; }
  int Amount() const { return _amount; }
  bool IsAlive() const { return _amount > 0; }

  // Sets both the maximum and the amount.
  void Init(int maxAmount);
  // The amount becomes the new maximum when asked, otherwise it is only lowered to it.
  void SetMaxAmount(int amount, bool setCurrentAmountToMax);
  // Lowers the amount (never below 0); raises DamagedEvent when it changed.
  void Damage(int amount, BaseModel* origin);
  // Raises the amount (never above the maximum); raises HealedEvent when it changed.
  void Heal(int amount, BaseModel* origin);
  // Damage by the whole current amount.
  void Kill(BaseModel* origin) { Damage(_amount, origin); }
  // Sets the amount without any event.
  void SetLifeTo(int amount) { _amount = amount; }

 private:
  engine::EventSource<LivesComp*, int, BaseModel*> _damagedEvent;
  engine::EventSource<LivesComp*, int, BaseModel*> _healedEvent;
  int _maxAmount = 1;
  int _amount = 1;
};

}  // namespace sumfire
