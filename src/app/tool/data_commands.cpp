// Content commands: `db dump`, `lang validate`, `content check`.

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/tool/tool_commands.hpp"
#include "data/tools/database_dump.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "localization/localization_validator.hpp"
#include "verification/content_check.hpp"

namespace sumfire::tool {
namespace {

using localization::LocalizationValidator;
using verification::ScopedContentRoot;

// Registers the `db`, `lang` and `content` commands and turns each run into an exit code of 0 or
// 1. Parsing fills a shared DataOptions, then the chosen callback hands its fields to a Run
// function and stores the result in the context. The two content checks first set up a
// ScopedContentRoot from an optional folder, while the dump works on just the file it is given and
// stops before printing when that file cannot be read.
int RunDbDump(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  auto text = engine::ReadFileText(file);
  if (!text) {
    err << "Cannot read " << file.string() << "\n";
    return 1;
  }
  data::WriteDatabaseJson(*text, out);
  out << "\n";
  return 0;
}

int RunLangValidate(const std::optional<std::filesystem::path>& contentDir, std::ostream& out,
                    std::ostream& err) {
  // The guard is a named local, so it lives until the function returns and covers both the
  // validation and the printing.
  ScopedContentRoot root(contentDir);
  LocalizationValidator::ValidationResponse response;
  {
    // The inner block ends the capture before the findings are printed; response is declared
    // outside it so the result outlives the guard.
    engine::ScopedLogCapture quiet(true);  // the findings below carry the same messages
    response = verification::ValidateLanguages();
  }
  out << LocalizationValidator::Describe(response);
  if (response.SettingsValidations.empty()) {
    err << "No localization settings found\n";
    return 1;
  }
  return verification::LanguagesFailed(response) ? 1 : 0;
}

int RunContentCheck(const std::optional<std::filesystem::path>& contentDir, std::ostream& out) {
  ScopedContentRoot root(contentDir);
  verification::ContentReport report = verification::CheckContent();
  for (const auto& e : report.Errors) out << "error: " << e << "\n";
  for (const auto& w : report.Warnings) out << "warning: " << w << "\n";
  out << "Content check: " << report.Errors.size() << " error(s), " << report.Warnings.size()
      << " warning(s)\n";
  return report.HasErrors() ? 1 : 0;
}

struct DataOptions {
  std::string file;
  std::string langContent;
  std::string checkContent;
};

// An option left out keeps its empty string and becomes nullopt, so `--content ""` acts as if the
// option were absent.
std::optional<std::filesystem::path> OptionalDir(const std::string& dir) {
  if (dir.empty()) return std::nullopt;
  return std::filesystem::path(dir);
}

void RegisterDataCommands(CLI::App& app, ToolContext& context) {
  // Parsing starts after this function has returned, so the callbacks hold copies of the shared
  // pointer to keep the options alive. The context is held by reference and must outlive the
  // parse.
  auto options = std::make_shared<DataOptions>();

  auto* db = app.add_subcommand("db", "Static database texts");
  db->require_subcommand(1);
  auto* dump = db->add_subcommand("dump", "Parse one static database text and print it as JSON");
  dump->add_option("FILE", options->file, "The database text file")->required();
  dump->callback(
      [options, &context] { context.exitCode = RunDbDump(options->file, std::cout, std::cerr); });

  auto* lang = app.add_subcommand("lang", "Language files");
  lang->require_subcommand(1);
  auto* validate = lang->add_subcommand("validate", "Check every language against the default one");
  validate->add_option("--content", options->langContent, "Content folder (default: the build's)");
  validate->callback([options, &context] {
    context.exitCode = RunLangValidate(OptionalDir(options->langContent), std::cout, std::cerr);
  });

  auto* content = app.add_subcommand("content", "Game content");
  content->require_subcommand(1);
  auto* check =
      content->add_subcommand("check", "Report what the code would trip over in the content");
  check->add_option("--content", options->checkContent, "Content folder (default: the build's)");
  check->callback([options, &context] {
    context.exitCode = RunContentCheck(OptionalDir(options->checkContent), std::cout);
  });
}

ToolRegistration registration("data", &RegisterDataCommands);

}  // namespace
}  // namespace sumfire::tool
