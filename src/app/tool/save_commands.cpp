// Save file commands: `save verify`, `save dump`, `save stress`.

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "app/tool/tool_commands.hpp"
#include "saveload/save_tools.hpp"
#include "userdata/tools/save_stress.hpp"

namespace sumfire::tool {
namespace {

struct SaveOptions {
  std::string file;
  std::string dataDir;
  std::uint64_t iterations = 1;
};

void RegisterSaveCommands(CLI::App& app, ToolContext& context) {
  auto options = std::make_shared<SaveOptions>();
  auto* save = app.add_subcommand("save", "Save files");
  save->require_subcommand(1);

  auto* verify = save->add_subcommand("verify", "Check a save file: integrity, encoding and JSON");
  verify->add_option("FILE", options->file, "The save file")->required();
  verify->callback([options, &context] {
    context.exitCode = Orlo::SaveLoadSystem::RunSaveVerify(options->file, std::cout, std::cerr);
  });

  auto* dump = save->add_subcommand("dump", "Print the content of a save file as indented JSON");
  dump->add_option("FILE", options->file, "The save file")->required();
  dump->callback([options, &context] {
    context.exitCode = Orlo::SaveLoadSystem::RunSaveDump(options->file, std::cout, std::cerr);
  });

  auto* stress =
      save->add_subcommand("stress", "Load the player's data, then change and save it repeatedly");
  stress->add_option("--data-dir", options->dataDir, "The data folder holding Saves/")->required();
  stress->add_option("--iterations", options->iterations, "How many changes to save")->required();
  stress->callback([options, &context] {
    context.exitCode =
        userdata::RunSaveStress(options->dataDir, options->iterations, std::cout, std::cerr);
  });
}

ToolRegistration registration("save", &RegisterSaveCommands);

}  // namespace
}  // namespace sumfire::tool
