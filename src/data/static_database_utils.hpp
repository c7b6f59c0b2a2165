#pragma once
// Set strings: record texts that name a translation key, may refer to other values of the
// same record ("*goal", "*reward.param") and may carry parameters in brackets:
// "quest_kill_desc[*goal]" is the translation of quest_kill_desc formatted with the record's
// goal as a localized number.

#include <memory>
#include <optional>
#include <string>

#include "data/database/properties.hpp"
#include "localization/localized_string.hpp"

namespace sumfire::data {

class StaticDatabaseUtils {
 public:
  // How deep set strings may nest through their parameters; deeper ones are cut off (logged).
  static constexpr int MAX_SET_STRING_DEPTH = 8;

  // A text not starting with "*" is itself. "*a.b.c" is the record's value at that path, or
  // the path text when that leaf is missing or empty. A path through a missing node throws
  // StaticDatabaseError ("Path ... invalid. No properties found under key ...").
  static std::string GetValueOfSetString(const std::string& setString,
                                         const std::shared_ptr<Properties>& baseProperties);

  // The localized text of a set string over a record's root node. Never throws on content:
  // a reference through a missing node stands in as its path text (logged), and a set string
  // that refers back to itself is cut off at MAX_SET_STRING_DEPTH (logged).
  static localization::LocalizedString LocalizeDatabaseFormatSet(
      const std::string& formatSetString, const std::shared_ptr<Properties>& baseProperties);

  // The text between the first "[" and the last "]", none when either is missing or the last
  // "]" comes before the first "[".
  static std::optional<std::string> GetParameterText(const std::string& setString);
  // The set string without its bracketed parameter span.
  static std::string GetHead(const std::string& setString);
  // The parameter items: cut at the commas outside nested brackets, trimmed, empty ones dropped.
  static std::vector<std::string> SplitParameters(const std::string& parameterText);

 private:
  static localization::LocalizedString Localize(const std::string& formatSetString,
                                                const std::shared_ptr<Properties>& baseProperties,
                                                int depth);
  static std::string ResolveOrStandIn(const std::string& setString,
                                      const std::shared_ptr<Properties>& baseProperties);
};

}  // namespace sumfire::data
