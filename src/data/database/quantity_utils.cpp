/*
 * Shortens an amount by trying the units from trillions down to thousands and taking the first
 * that gives a quotient of at least 1. An empty string from the single-unit step means "too small,
 * try the next unit".
 */
#include "data/database/quantity_utils.hpp"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/core/format.hpp"

namespace sumfire::data {

std::string QuantityUtils::QuantityLevelToSign(QuantityLevel level) {
  switch (level) {
    case QuantityLevel::Thousands:
      return "K";
    case QuantityLevel::Millions:
      return "M";
    case QuantityLevel::Billions:
      return "B";
    case QuantityLevel::Trillion:
      return "T";
  }
  throw std::invalid_argument(
      engine::Format("No Sign for {0} {1}", "QuantityLevel", static_cast<uint64_t>(level)));
}

std::string QuantityUtils::GetSingleValueToQuantityString(uint64_t amount, uint64_t checkAmount,
                                                          const std::string& sign) {
  // A zero divisor gives the same empty result as an amount below the unit.
  if (checkAmount == 0) return {};
  const float q = static_cast<float>(amount) / static_cast<float>(checkAmount);
  if (!(q >= 1.0f)) return {};
  // With 1250 and 1000, q is 1.25, the floor of 12.5 is 12, and the result is 1.2. Whole quotients
  // print without a decimal: 2000 becomes "2K".
  const float cut = std::floor(q * 10.0f) / 10.0f;
  // Plain decimal form, never exponent notation (huge amounts stay readable).
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), cut, std::chars_format::fixed);
  return std::string(buffer, result.ptr) + sign;
}

std::string QuantityUtils::GetQuantityString(uint64_t amount, QuantityLevel capStartLevel) {
  static constexpr QuantityLevel levels[] = {QuantityLevel::Trillion, QuantityLevel::Billions,
                                             QuantityLevel::Millions, QuantityLevel::Thousands};
  for (QuantityLevel level : levels) {
    // Units below capStartLevel are skipped, so with Millions an amount of 5000 stays "5000".
    if (static_cast<uint64_t>(level) < static_cast<uint64_t>(capStartLevel)) continue;
    std::string text = GetSingleValueToQuantityString(amount, static_cast<uint64_t>(level),
                                                      QuantityLevelToSign(level));
    if (!text.empty()) return text;
  }
  return std::to_string(amount);
}

}  // namespace sumfire::data
