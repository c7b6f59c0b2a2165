/*
 * Keeps the currency balance and raises an event when it changes. Gains, spending and direct
 * setting pass through Change, while Load writes the balance without raising the event.
 */
#include "userdata/user_wallet_data.hpp"

#include "data/database/quantity_utils.hpp"

namespace sumfire::userdata {

void UserWalletData::Change(std::uint64_t newValue) {
  const std::uint64_t old = _currentCurrency;
  // Stored before the event, so a listener reading the balance sees the new value.
  _currentCurrency = newValue;
  _currencyChangedEvent.Raise(newValue, old);
}

void UserWalletData::GainCurrency(std::uint64_t amount) {
  if (amount == 0) return;
  const std::uint64_t gained = SaturatingAdd(_currentCurrency, amount);
  if (gained == _currentCurrency) return;  // already at the largest balance
  Change(gained);
}

bool UserWalletData::SpendCurrency(std::uint64_t amount) {
  // Testing first prevents unsigned wrap-round: spending 50 from a balance of 30 is refused and
  // changes nothing.
  if (amount > _currentCurrency) return false;
  // Spending nothing succeeds without an event.
  if (amount == 0) return true;
  Change(_currentCurrency - amount);
  return true;
}

void UserWalletData::SetCurrencyAmount(std::uint64_t newAmount) {
  if (newAmount == _currentCurrency) return;
  Change(newAmount);
}

std::string UserWalletData::CurrencyToString(std::uint64_t amount) {
  return data::QuantityUtils::GetQuantityString(amount, data::QuantityLevel::Millions);
}

void UserWalletData::Save(SLS::IStorageSaver& saver) {
  saver.SaveValue(STORAGE_CURRENT_CURRENCY_KEY, _currentCurrency);
}

void UserWalletData::Load(SLS::IStorageLoader& loader) {
  loader.LoadValue(STORAGE_CURRENT_CURRENCY_KEY, _currentCurrency);
}

}  // namespace sumfire::userdata
