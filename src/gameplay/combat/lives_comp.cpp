/*
 * Changes a life amount within its bounds and reports the change that really took place.
 */
#include "gameplay/combat/lives_comp.hpp"

#include <algorithm>

namespace sumfire {

void LivesComp::Init(int maxAmount) {
  _maxAmount = maxAmount;
  _amount = maxAmount;
}

void LivesComp::SetMaxAmount(int amount, bool setCurrentAmountToMax) {
  _maxAmount = amount;
  _amount = setCurrentAmountToMax ? amount : std::min(amount, _amount);
}

void LivesComp::Damage(int amount, BaseModel* origin) {
  const int old = _amount;
  // Computed in 64 bits: a huge damage (or a negative one) must not overflow the difference.
  const long long wanted = static_cast<long long>(old) - amount;
  // Damage 5 on 3 lives wants -2, becomes 0 and is reported as 3. Negative damage is clamped to
  // the old amount and ends without an event.
  const int now = static_cast<int>(std::clamp<long long>(wanted, 0, old));
  if (now == old) return;
  // Stored before the event, so a handler may replace it, as HitTargetModel does.
  _amount = now;
  _damagedEvent.Raise(this, old - now, origin);
}

void LivesComp::Heal(int amount, BaseModel* origin) {
  const int old = _amount;
  const long long wanted = static_cast<long long>(old) + amount;
  // SetLifeTo can put the amount above the maximum; healing then leaves it alone.
  const int now = static_cast<int>(std::clamp<long long>(wanted, old, std::max(old, _maxAmount)));
  if (now == old) return;
  _amount = now;
  _healedEvent.Raise(this, now - old, origin);
}

}  // namespace sumfire
