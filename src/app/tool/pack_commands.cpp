// `sumfire-tool pack`: scaffold and check formula packs.

#include <iostream>
#include <memory>
#include <string>

#include "app/tool/tool_commands.hpp"
#include "engine/core/data_folder.hpp"
#include "formulas/packs/formula_packs.hpp"

namespace sumfire::tool {
namespace {

// Creates pack folders and checks existing ones through the `pack new` and `pack check` commands.
// The callbacks do little themselves: they work out a folder from the parsed strings, pass it to
// the formulas::packs functions and store what those return as the exit code.
struct PackOptions {
  std::string id;
  std::string dir;
  std::string dataDir;
};

void RegisterPack(CLI::App& app, ToolContext& context) {
  auto options = std::make_shared<PackOptions>();
  auto* pack = app.add_subcommand("pack", "Write and check formula packs");
  pack->require_subcommand(1);

  auto* create = pack->add_subcommand(
      "new", "Make a pack folder in <data>/Packs/ with a pack.json and an example file per tier");
  create->add_option("ID", options->id, "The pack's id and folder name (a-z, 0-9, _ and -)")
      ->required();
  create->add_option("--data-dir", options->dataDir, "The data folder (default: the game's)");
  create->callback([options, &context] {
    // The default root is looked up when the command runs, and just when no folder was given. With
    // `--data-dir /tmp/d` the parent folder passed on is /tmp/d/Packs.
    const std::filesystem::path data = options->dataDir.empty()
                                           ? engine::DataFolder::DefaultRoot()
                                           : std::filesystem::path(options->dataDir);
    context.exitCode =
        formulas::packs::ScaffoldPack(options->id, data / "Packs", std::cout, std::cerr);
  });

  auto* check = pack->add_subcommand(
      "check", "Check every formula file of a pack; print each file's range of answers");
  // DIR is the pack folder itself and is used as typed, with no Packs segment added as `new` does.
  check->add_option("DIR", options->dir, "The pack folder")->required();
  check->callback([options, &context] {
    context.exitCode = formulas::packs::CheckPack(options->dir, std::cout, std::cerr);
  });
}

ToolRegistration registration("pack", &RegisterPack);

}  // namespace
}  // namespace sumfire::tool
