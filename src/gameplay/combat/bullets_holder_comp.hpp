#pragma once
// The magazine of a gun (or anything that counts ammunition): an amount between 0 and a
// maximum, 0 of 5 when created.

#include "engine/core/event.hpp"
#include "framework/core/base_model_component.hpp"

namespace sumfire {

class BulletsHolderComp : public BaseModelComponent {
 public:
  // (holder, new amount, old amount)
  using BulletsChangeEvent = engine::Event<BulletsHolderComp*, int, int>;

  BulletsHolderComp() = default;

  BulletsChangeEvent& BulletAmountChangedEvent() { return _bulletAmountChangedEvent; }
  engine::Event<BulletsHolderComp*>& MaxBulletAmountChangedEvent() {
    return _maxBulletAmountChangedEvent;
  }

  int MaxBullets() const { return _maxBullets; }
  int BulletAmount() const { return _bulletAmount; }
  bool IsFull() const { return _bulletAmount == _maxBullets; }

  // Stores the maximum, lowers the amount to it (with its change event), then raises
  // MaxBulletAmountChangedEvent when the maximum changed.
  void SetMaxBullets(int amount);
  // Adds up to the maximum; a negative amount adds nothing.
  void AddBullets(int amount);
  // False, changing nothing, when fewer than `amount` bullets are held.
  bool UseBullets(int amount);
  // Uses every bullet held.
  void Empty() { UseBullets(_bulletAmount); }

 private:
  void SetAmount(int amount);

  engine::EventSource<BulletsHolderComp*, int, int> _bulletAmountChangedEvent;
  engine::EventSource<BulletsHolderComp*> _maxBulletAmountChangedEvent;
  int _maxBullets = 5;
  int _bulletAmount = 0;
};

}  // namespace sumfire
