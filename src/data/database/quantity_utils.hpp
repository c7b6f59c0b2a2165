#pragma once
// Short notation of amounts: 1250 is shown as "1.2K", 999999 as "999.9K".

#include <cstdint>
#include <string>

namespace sumfire::data {

enum class QuantityLevel : uint64_t {
  Thousands = 1000ULL,
  Millions = 1000000ULL,
  Billions = 1000000000ULL,
  Trillion = 1000000000000ULL,
};

class QuantityUtils {
 public:
  // "K", "M", "B", "T"; any other value throws std::invalid_argument "No Sign for ...".
  static std::string QuantityLevelToSign(QuantityLevel level);
  // amount ÷ checkAmount in single precision, cut (not rounded) to one decimal, plus the
  // sign; empty when the quotient is below 1.
  static std::string GetSingleValueToQuantityString(uint64_t amount, uint64_t checkAmount,
                                                    const std::string& sign);
  static std::string GetQuantityString(uint64_t amount,
                                       QuantityLevel capStartLevel = QuantityLevel::Thousands);
};

}  // namespace sumfire::data
