#pragma once
// The player's currency. Arithmetic is unsigned and saturates at the largest value instead of
// wrapping round.

#include <cstdint>
#include <string>

#include "engine/core/event.hpp"
#include "saveload/storage_interfaces.hpp"

namespace sumfire::userdata {
namespace SLS = Orlo::SaveLoadSystem;

class UserWalletData final : public SLS::ISaveableLoad {
 public:
  static constexpr const char* STORAGE_CURRENT_CURRENCY_KEY = "CurrentCurrencyKey";

  std::uint64_t CurrentCurrency() const { return _currentCurrency; }
  // (new value, old value)
  engine::Event<std::uint64_t, std::uint64_t>& CurrentCurrencyChangedEvent() {
    return _currencyChangedEvent;
  }

  void GainCurrency(std::uint64_t amount);
  bool HasEnoughCurrency(std::uint64_t amount) const { return _currentCurrency >= amount; }
  bool SpendCurrency(std::uint64_t amount);
  void SetCurrencyAmount(std::uint64_t newAmount);

  static std::string CurrencyToString(std::uint64_t amount);
  std::string CurrentCurrencyToString() const { return CurrencyToString(_currentCurrency); }

  void Save(SLS::IStorageSaver& saver) override;
  void Load(SLS::IStorageLoader& loader) override;
  void LoadingCompleted() override {}

 private:
  void Change(std::uint64_t newValue);
  std::uint64_t _currentCurrency = 0;
  engine::EventSource<std::uint64_t, std::uint64_t> _currencyChangedEvent;
};

// a + b, held at the largest value instead of wrapping.
inline std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace sumfire::userdata
