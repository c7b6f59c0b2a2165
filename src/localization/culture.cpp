#include "localization/culture.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace sumfire::localization {
namespace {

struct CultureRow {
  const char* code;
  const char* englishName;
  const char* group;
  const char* decimal;
  int minimumGrouping;
};

// Group and decimal separators of common locale data (non-breaking spaces where the
// language groups with a space).
constexpr std::array<CultureRow, 24> kCultures = {{
    {"en", "English", ",", ".", 1},        {"de", "German", ".", ",", 1},
    {"es", "Spanish", ".", ",", 2},        {"fr", "French", "\u202F", ",", 1},
    {"it", "Italian", ".", ",", 1},        {"pt", "Portuguese", ".", ",", 1},
    {"nl", "Dutch", ".", ",", 1},          {"da", "Danish", ".", ",", 1},
    {"sv", "Swedish", "\u00A0", ",", 1},   {"nb", "Norwegian Bokm\u00E5l", "\u00A0", ",", 1},
    {"no", "Norwegian", "\u00A0", ",", 1}, {"fi", "Finnish", "\u00A0", ",", 1},
    {"pl", "Polish", "\u00A0", ",", 2},    {"cs", "Czech", "\u00A0", ",", 1},
    {"ru", "Russian", "\u00A0", ",", 1},   {"uk", "Ukrainian", "\u00A0", ",", 1},
    {"tr", "Turkish", ".", ",", 1},        {"el", "Greek", ".", ",", 1},
    {"ja", "Japanese", ",", ".", 1},       {"zh", "Chinese", ",", ".", 1},
    {"ko", "Korean", ",", ".", 1},         {"hi", "Hindi", ",", ".", 1},
    {"ar", "Arabic", ",", ".", 1},         {"he", "Hebrew", ",", ".", 1},
}};

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAlnum(char c) {
  return IsAlpha(c) || (c >= '0' && c <= '9');
}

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
  bool roundUp = fraction.size() >= 2 && fraction[1] >= '5';
  if (roundUp) {
    ++first;
    if (first == 10) {
      first = 0;
      // Carry into the whole part.
      int i = static_cast<int>(whole.size()) - 1;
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
  bool isZero =
      first == 0 && std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; });
  std::string out = (negative && !isZero) ? "-" : "";
  out += Group(whole, culture);
  out += culture.DecimalSeparator;
  out += static_cast<char>('0' + first);
  return out;
}

template <typename F>
std::string FormatReal(F value, const CultureInfo& culture) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "\u221E" : "-\u221E";
  char buffer[512];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "NaN";
  return Fixed1FromDecimalText(std::string(buffer, result.ptr), culture);
}

}  // namespace

std::optional<CultureInfo> CultureInfo::Find(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // Subtags separated by "-" (or "_"): language of 2-3 letters, then 2-8 alphanumerics each.
  std::string language;
  std::string region;
  std::size_t start = 0;
  int index = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("-_", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (index == 0) {
      if (part.size() < 2 || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsAlpha))
        return std::nullopt;
      for (char c : part) language += Lower(c);
    } else {
      if (part.size() < 2 || part.size() > 8 || !std::all_of(part.begin(), part.end(), IsAlnum))
        return std::nullopt;
      if (part.size() == 2 || part.size() == 3) {
        region.clear();
        for (char c : part)
          region += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
    }
    ++index;
    if (end == name.size()) break;
    start = end + 1;
  }
  for (const auto& row : kCultures) {
    if (language != row.code) continue;
    CultureInfo culture;
    culture.Name = std::string(name);
    culture.EnglishName = row.englishName;
    if (!region.empty()) culture.EnglishName += " (" + region + ")";
    culture.GroupSeparator = row.group;
    culture.DecimalSeparator = row.decimal;
    culture.MinimumGroupingDigits = row.minimumGrouping;
    if (language == "de" && (region == "CH" || region == "LI")) {
      culture.GroupSeparator = "\u2019";
      culture.DecimalSeparator = ".";
    }
    return culture;
  }
  return std::nullopt;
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
  for (char c : Name) a += Lower(c == '_' ? '-' : c);
  for (char c : other.Name) b += Lower(c == '_' ? '-' : c);
  return a == b;
}

}  // namespace sumfire::localization
