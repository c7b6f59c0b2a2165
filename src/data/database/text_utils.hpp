#pragma once
// Small text helpers of the static data: trimming, cutting and invariant-culture number
// parsing (a device with comma decimals still reads "2.5" as two and a half).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sumfire::data {

bool IsWhiteSpace(char c);
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);

// Cuts at every occurrence of the separator; empty pieces are kept unless asked otherwise.
std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               bool dropEmpty = false);

// Whole numbers: optional surrounding white space and one leading sign, decimal digits only,
// within the type's range.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<uint32_t> ParseUInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<uint64_t> ParseUInt64(std::string_view text);
// Decimal numbers with a point ("0.5", "-2", "1e3"), surrounding white space allowed.
// Infinities, NaN and values outside the type's range are refused.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// "true" / "false" in any letter case, surrounding white space allowed.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace sumfire::data
