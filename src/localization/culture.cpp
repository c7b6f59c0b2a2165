/*
 * Looks cultures up in ICU by language tag and writes numbers with their separators. Find copies
 * what it needs from the locale into plain fields, and the Format methods read only those, so
 * formatting itself makes no ICU calls. Integers and the whole part of decimals share one grouping
 * routine, and decimals are rounded on their text instead of by binary arithmetic.
 */
#include "localization/culture.hpp"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace sumfire::localization {
namespace {

// Changes ASCII letters only, so the result does not depend on the C locale.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Takes digits without a sign and puts a separator wherever the count of digits left is a multiple
// of three. With a minimum of 1, "1234" passes 4 >= 3 + 1 and becomes "1,234"; with a minimum of 2
// it stays as it is.
std::string Group(std::string_view digits, const CultureInfo& culture) {
  const std::size_t n = digits.size();
  if (n < static_cast<std::size_t>(3 + culture.MinimumGroupingDigits)) return std::string(digits);
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += culture.GroupSeparator;
    out += digits[i];
  }
  return out;
}

// Rounds the plain decimal text of a value (digits, optional sign and point) to one decimal.
std::string Fixed1FromDecimalText(std::string text, const CultureInfo& culture) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.erase(0, 1);
  std::size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  if (whole.empty()) whole = "0";
  int first = fraction.empty() ? 0 : fraction[0] - '0';
  // The second decimal alone decides: 0.249 looks at the 4 and gives 0.2, whatever follows.
  bool roundUp = fraction.size() >= 2 && fraction[1] >= '5';
  if (roundUp) {
    ++first;
    if (first == 10) {
      first = 0;
      // Carry into the whole part.
      int i = static_cast<int>(whole.size()) - 1;
      // For 9.96 the first decimal rolls over to 0, the 9 becomes 0 and i drops to -1, so a 1 is
      // put in front: 10.0.
      while (i >= 0) {
        if (whole[static_cast<std::size_t>(i)] == '9') {
          whole[static_cast<std::size_t>(i)] = '0';
          --i;
        } else {
          ++whole[static_cast<std::size_t>(i)];
          break;
        }
      }
      if (i < 0) whole.insert(whole.begin(), '1');
    }
  }
  // A value that rounds to zero loses its sign: -0.04 gives "0.0".
  bool isZero =
      first == 0 && std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; });
  std::string out = (negative && !isZero) ? "-" : "";
  out += Group(whole, culture);
  out += culture.DecimalSeparator;
  out += static_cast<char>('0' + first);
  return out;
}

// Without a precision, to_chars writes the shortest text that reads back as the same value of type
// F. A float is therefore not widened to double first, which would turn 0.1f into a long row of
// digits and could change the rounding.
template <typename F>
std::string FormatReal(F value, const CultureInfo& culture) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "\u221E" : "-\u221E";
  // Large enough for any double in fixed notation, which can have 309 digits before the point.
  char buffer[512];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "NaN";
  return Fixed1FromDecimalText(std::string(buffer, result.ptr), culture);
}

}  // namespace

std::optional<CultureInfo> CultureInfo::Find(std::string_view name) {
  if (name.empty() || name.size() > 64) return std::nullopt;
  std::string tag(name);
  std::replace(tag.begin(), tag.end(), '_', '-');
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  // A well-formed tag whose language ICU knows (it has an ISO 639 code); "xx" or "und" is none.
  if (U_FAILURE(status) || locale.isBogus() || std::string_view(locale.getLanguage()).empty() ||
      std::string_view(locale.getISO3Language()).empty())
    return std::nullopt;

  CultureInfo culture;
  culture.Name = std::string(name);
  icu::UnicodeString displayName;
  locale.getDisplayName(icu::Locale::getEnglish(), displayName);
  displayName.toUTF8String(culture.EnglishName);

  // Questions and scores are written in Latin digits in every language, so the separators
  // are those of the Latin-digit number system of the locale.
  status = U_ZERO_ERROR;
  locale.setKeywordValue("numbers", "latn", status);
  // ICU calls do nothing when handed a status that has already failed, so a failed keyword must
  // not carry over to the symbols.
  status = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return culture;  // the invariant separators
  // toUTF8String appends, so the default separators have to go first.
  culture.GroupSeparator.clear();
  culture.DecimalSeparator.clear();
  symbols.getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol)
      .toUTF8String(culture.GroupSeparator);
  symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)
      .toUTF8String(culture.DecimalSeparator);
  // The locale's minimum grouping digits: does it group 1000 already, or only 10000?
  const auto formatter = icu::number::NumberFormatter::withLocale(locale);
  // A number counts as grouped when its text is longer than its plain digits: "1,000" has 5
  // characters against 4.
  const auto grouped = [&](int64_t value) {
    UErrorCode formatStatus = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatInt(value, formatStatus).toString(formatStatus);
    return U_SUCCESS(formatStatus) &&
           text.length() > static_cast<int32_t>(std::to_string(value).size());
  };
  // A locale that groups neither number keeps the default of 1.
  if (!grouped(1000) && grouped(10000)) culture.MinimumGroupingDigits = 2;
  return culture;
}

const CultureInfo& CultureInfo::Invariant() {
  static const CultureInfo invariant = [] {
    CultureInfo c;
    c.EnglishName = "Invariant Language (Invariant Country)";
    return c;
  }();
  return invariant;
}

std::string CultureInfo::FormatInteger(uint64_t value) const {
  return Group(std::to_string(value), *this);
}

std::string CultureInfo::FormatInteger(int64_t value) const {
  if (value >= 0) return FormatInteger(static_cast<uint64_t>(value));
  // Negating the smallest int64_t would overflow, so 1 is added before and after: -5 becomes 4,
  // then 5.
  uint64_t magnitude = static_cast<uint64_t>(-(value + 1)) + 1;
  return "-" + FormatInteger(magnitude);
}

std::string CultureInfo::FormatFixed1(double value) const {
  return FormatReal(value, *this);
}
std::string CultureInfo::FormatFixed1(float value) const {
  return FormatReal(value, *this);
}

bool CultureInfo::operator==(const CultureInfo& other) const {
  std::string a, b;
  // Case and the choice of "_" or "-" do not count, so "de_DE" equals "de-de".
  for (char c : Name) a += Lower(c == '_' ? '-' : c);
  for (char c : other.Name) b += Lower(c == '_' ? '-' : c);
  return a == b;
}

}  // namespace sumfire::localization
