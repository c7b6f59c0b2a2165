/*
 * Turns a record's set string into localized text. Localize() splits the string into a head and a
 * bracketed parameter span, resolves "*" references against the record's root node, and calls
 * itself for the parameters before the head is formatted with them. A depth count passed down
 * through the calls ends strings that refer back to themselves. There is no shared state here
 * apart from the Localization instance, which supplies the translations.
 */
#include "data/static_database_utils.hpp"

#include "data/database/static_database.hpp"
#include "data/database/text_utils.hpp"
#include "engine/core/log.hpp"
#include "localization/localization_system.hpp"

namespace sumfire::data {

using localization::Localization;
using localization::LocalizedString;

std::string StaticDatabaseUtils::GetValueOfSetString(
    const std::string& setString, const std::shared_ptr<Properties>& baseProperties) {
  if (!setString.starts_with('*')) return setString;
  std::string path = setString.substr(1);
  // Without a record there is nothing to look in, so "*goal" gives "goal".
  if (!baseProperties) return path;
  std::string key;
  // The path is walked down to the node that holds its last part, and that last part comes back in
  // key.
  auto node = StaticDatabaseParser::GetTopPropertiesData(path, baseProperties, false, key);
  Property value = node->GetProp(key);
  return value.HasValue() ? *value.Value : path;
}

std::string StaticDatabaseUtils::ResolveOrStandIn(
    const std::string& setString, const std::shared_ptr<Properties>& baseProperties) {
  try {
    return GetValueOfSetString(setString, baseProperties);
  } catch (const StaticDatabaseError& e) {
    // Treated like a missing leaf so that the text (and the popup showing it) still appears.
    engine::Log::Error(std::string(e.what()) + " (set string reference " + setString + ")");
    // Only a string starting with "*" gets as far as the path look-up that throws, so cutting one
    // character removes the star.
    return setString.substr(1);
  }
}

std::optional<std::string> StaticDatabaseUtils::GetParameterText(const std::string& setString) {
  std::size_t open = setString.find('[');
  std::size_t close = setString.rfind(']');
  if (open == std::string::npos || close == std::string::npos || close <= open) {
    return std::nullopt;
  }
  // For "quest_kill_desc[*goal]" open is 15 and close is 21, so the 5 characters from 16 on,
  // "*goal", are returned. For "key[]" the result is an empty text, not nullopt.
  return setString.substr(open + 1, close - open - 1);
}

std::string StaticDatabaseUtils::GetHead(const std::string& setString) {
  std::size_t open = setString.find('[');
  std::size_t close = setString.rfind(']');
  if (open == std::string::npos || close == std::string::npos || close <= open) {
    return setString;
  }
  // Text after the last "]" is joined to the text before the first "[", so "a[b]c" gives "ac".
  return setString.substr(0, open) + setString.substr(close + 1);
}

std::vector<std::string> StaticDatabaseUtils::SplitParameters(const std::string& parameterText) {
  std::vector<std::string> items;
  std::string current;
  int depth = 0;
  auto flush = [&] {
    std::string item = Trim(current);
    if (!item.empty()) items.push_back(item);
    current.clear();
  };
  for (char c : parameterText) {
    if (c == '[') ++depth;
    // A stray "]" is kept as text but cannot push the depth below 0, which would stop later commas
    // from splitting.
    if (c == ']' && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      flush();
      continue;
    }
    current += c;
  }
  // The last item has no comma after it. "a, b[c,d], ,e" gives "a", "b[c,d]" and "e".
  flush();
  return items;
}

LocalizedString StaticDatabaseUtils::LocalizeDatabaseFormatSet(
    const std::string& formatSetString, const std::shared_ptr<Properties>& baseProperties) {
  return Localize(formatSetString, baseProperties, 0);
}

LocalizedString StaticDatabaseUtils::Localize(const std::string& formatSetString,
                                              const std::shared_ptr<Properties>& baseProperties,
                                              int depth) {
  // The outermost string has depth 0, so depths 0 to 8 are worked out and depth 9 is returned
  // unresolved.
  if (depth > MAX_SET_STRING_DEPTH) {
    engine::Log::Error("Set string " + formatSetString + " nests deeper than " +
                       std::to_string(MAX_SET_STRING_DEPTH) +
                       " levels (does it refer back to itself?); cut off");
    return LocalizedString(formatSetString);
  }
  auto& localization = Localization::Instance();
  std::optional<std::string> parameterText = GetParameterText(formatSetString);
  std::string head = ResolveOrStandIn(Trim(GetHead(formatSetString)), baseProperties);
  if (!parameterText) return localization.Localize(head);
  std::vector<LocalizedString> parameters;
  for (const auto& item : SplitParameters(*parameterText)) {
    std::string resolved = ResolveOrStandIn(item, baseProperties);
    // A referenced value may itself be a set string with parameters, so the resolved text goes
    // through the whole process again, one level deeper.
    parameters.push_back(Localize(resolved, baseProperties, depth + 1));
  }
  return localization.LocalizeFormat(head, std::move(parameters));
}

}  // namespace sumfire::data
