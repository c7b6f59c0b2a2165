// Content commands: `db dump`, `lang validate`, `content check`.

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/tool/tool_commands.hpp"
#include "data/tools/content_tools.hpp"

namespace sumfire::tool {
namespace {

struct DataOptions {
  std::string file;
  std::string langContent;
  std::string checkContent;
};

std::optional<std::filesystem::path> OptionalDir(const std::string& dir) {
  if (dir.empty()) return std::nullopt;
  return std::filesystem::path(dir);
}

void RegisterDataCommands(CLI::App& app, ToolContext& context) {
  auto options = std::make_shared<DataOptions>();

  auto* db = app.add_subcommand("db", "Static database texts");
  db->require_subcommand(1);
  auto* dump = db->add_subcommand("dump", "Parse one static database text and print it as JSON");
  dump->add_option("FILE", options->file, "The database text file")->required();
  dump->callback([options, &context] {
    context.exitCode = data::RunDbDump(options->file, std::cout, std::cerr);
  });

  auto* lang = app.add_subcommand("lang", "Language files");
  lang->require_subcommand(1);
  auto* validate = lang->add_subcommand("validate", "Check every language against the default one");
  validate->add_option("--content", options->langContent, "Content folder (default: the build's)");
  validate->callback([options, &context] {
    context.exitCode =
        data::RunLangValidate(OptionalDir(options->langContent), std::cout, std::cerr);
  });

  auto* content = app.add_subcommand("content", "Game content");
  content->require_subcommand(1);
  auto* check =
      content->add_subcommand("check", "Report what the code would trip over in the content");
  check->add_option("--content", options->checkContent, "Content folder (default: the build's)");
  check->callback([options, &context] {
    context.exitCode =
        data::RunContentCheck(OptionalDir(options->checkContent), std::cout, std::cerr);
  });
}

ToolRegistration registration("data", &RegisterDataCommands);

}  // namespace
}  // namespace sumfire::tool
