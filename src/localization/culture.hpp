#pragma once
// Number formatting conventions per culture ("en", "de-DE"): digit grouping and the decimal
// separator, taken from ICU's locale data, so any language a translator adds works.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sumfire::localization {

struct CultureInfo {
  std::string Name;         // as given, e.g. "de-DE"; empty for the invariant culture
  std::string EnglishName;  // "German (Germany)"
  std::string GroupSeparator = ",";
  std::string DecimalSeparator = ".";
  // Grouping starts only at 3 + this many digits (Spanish writes 1000 but 10.000).
  int MinimumGroupingDigits = 1;

  // The culture of a name: a language tag ("ro", "de-CH", "sr-Latn-RS"; "_" may stand for
  // "-"). None for names that are malformed or whose language has no ISO 639 code.
  static std::optional<CultureInfo> Find(std::string_view name);
  static const CultureInfo& Invariant();

  // Grouped digits, no decimals: 1234 -> "1,234".
  std::string FormatInteger(int64_t value) const;
  std::string FormatInteger(uint64_t value) const;
  // Grouped, exactly one decimal, rounded half away from zero on the shortest decimal form
  // of the value: 2.46 -> "2.5", 3 -> "3.0", 0.25 -> "0.3".
  std::string FormatFixed1(double value) const;
  std::string FormatFixed1(float value) const;

  bool operator==(const CultureInfo& other) const;
};

}  // namespace sumfire::localization
