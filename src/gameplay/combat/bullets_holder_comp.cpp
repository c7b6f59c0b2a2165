/*
 * Keeps the held amount within the maximum; changes pass through SetAmount, which raises the event
 * only when the number differs.
 */
#include "gameplay/combat/bullets_holder_comp.hpp"

#include <algorithm>

namespace sumfire {

void BulletsHolderComp::SetAmount(int amount) {
  const int old = _bulletAmount;
  if (amount == old) return;
  _bulletAmount = amount;
  _bulletAmountChangedEvent.Raise(this, amount, old);
}

void BulletsHolderComp::SetMaxBullets(int amount) {
  const int old = _maxBullets;
  _maxBullets = amount;
  // Adding 0 applies the new cap: 5 held under a maximum of 3 become 3.
  AddBullets(0);
  if (old != _maxBullets) _maxBulletAmountChangedEvent.Raise(this);
}

void BulletsHolderComp::AddBullets(int amount) {
  // Summed in a wider type so a huge amount cannot overflow before it is capped.
  const long long wanted = static_cast<long long>(_bulletAmount) + std::max(amount, 0);
  SetAmount(static_cast<int>(std::min<long long>(wanted, _maxBullets)));
}

bool BulletsHolderComp::UseBullets(int amount) {
  if (_bulletAmount < amount) return false;
  const long long wanted = static_cast<long long>(_bulletAmount) - amount;
  SetAmount(static_cast<int>(std::clamp<long long>(wanted, 0, _bulletAmount)));
  return true;
}

}  // namespace sumfire
