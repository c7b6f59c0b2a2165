#pragma once
// Content toolkit: dump a static database as JSON, validate the languages, and check that the
// shipped content holds everything the code relies on.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localization/localization_validator.hpp"

namespace sumfire::data {

// {"version": N, "database": NODE, "records": [{"id": ..., "properties": NODE}, ...]} where a
// NODE is {"values": {...}, "nodes": {...}}, maps in insertion order.
std::string DumpDatabaseJson(std::string_view databaseText);
// The same, written to the stream record by record.
void WriteDatabaseJson(std::string_view databaseText, std::ostream& out);

// Findings of a content check.
struct ContentReport {
  std::vector<std::string> Errors;
  std::vector<std::string> Warnings;
  void Error(std::string message) { Errors.push_back(std::move(message)); }
  void Warning(std::string message) { Warnings.push_back(std::move(message)); }
  bool HasErrors() const { return !Errors.empty(); }
};

// Further checks run by CheckContent after the built-in ones (other subsystems register
// theirs, for example asset verification).
using ContentCheck = std::function<void(ContentReport&)>;
void AddContentCheck(std::string name, ContentCheck check);

// Loads every static table, language and asset table from the current resources (dropping
// any loaded before) and reports what the code would trip over.
ContentReport CheckContent();

// True when a language misses keys of the default language or a language could not be loaded.
bool LanguagesFailed(const localization::LocalizationValidator::ValidationResponse& response);

// Command bodies of `sumfire-tool`; they return the exit code.
int RunDbDump(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
int RunLangValidate(const std::optional<std::filesystem::path>& contentDir, std::ostream& out,
                    std::ostream& err);
int RunContentCheck(const std::optional<std::filesystem::path>& contentDir, std::ostream& out,
                    std::ostream& err);

// Identifiers and keys the code relies on.
namespace ContentRules {
const std::vector<std::string>& CodeTranslationKeys();
// Keys of screen texts set on displays (buttons, titles, intro text, toggles).
const std::vector<std::string>& InterfaceTranslationKeys();
}  // namespace ContentRules

}  // namespace sumfire::data
