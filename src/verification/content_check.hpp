#pragma once
// The content check: loads every static table, language and asset table from the current
// resources and reports what the code would trip over, the formula files included. One file per
// table holds its rules (rewards, items and features, quests, stats, languages, asset tables);
// identifiers the code relies on come from the `...Globals` classes. Other checks (asset
// verification) register with AddContentCheck and run after the built-in ones.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/resources.hpp"
#include "localization/localization_validator.hpp"

namespace sumfire::verification {

// Findings of a content check.
struct ContentReport {
  std::vector<std::string> Errors;
  std::vector<std::string> Warnings;
  void Error(std::string message) { Errors.push_back(std::move(message)); }
  void Warning(std::string message) { Warnings.push_back(std::move(message)); }
  bool HasErrors() const { return !Errors.empty(); }
};

using ContentCheck = std::function<void(ContentReport&)>;
void AddContentCheck(std::string name, ContentCheck check);

// Drops any content loaded before, loads it all again and runs every check.
ContentReport CheckContent();

// The language findings of the current content, keys counted with the parameters the code
// shows them with (ContentRules::TranslationParameterCounts).
localization::LocalizationValidator::ValidationResponse ValidateLanguages();
// True when the languages have any finding: `lang validate` fails exactly when the content check
// reports a language error from the same findings.
bool LanguagesFailed(const localization::LocalizationValidator::ValidationResponse& response);

// Hands the run's tables a content folder (when one is given) for the life of the object;
// loaded content is dropped on the way in and on the way out.
class ScopedContentRoot {
 public:
  explicit ScopedContentRoot(const std::optional<std::filesystem::path>& dir);
  ~ScopedContentRoot();
  ScopedContentRoot(const ScopedContentRoot&) = delete;
  ScopedContentRoot& operator=(const ScopedContentRoot&) = delete;

 private:
  bool _changed;
  std::shared_ptr<const engine::Resources> _previous;
};

// Identifiers and keys the code relies on.
namespace ContentRules {
const std::vector<std::string>& CodeTranslationKeys();
// Keys of screen texts set on displays (buttons, titles, intro text, toggles).
const std::vector<std::string>& InterfaceTranslationKeys();
// Keys the code shows with parameters, with how many.
const localization::LocalizationValidator::ParameterCounts& TranslationParameterCounts();
}  // namespace ContentRules

}  // namespace sumfire::verification
