// Save file commands: `save verify`, `save dump`, `save stress`, `save synth`.

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/tool/tool_commands.hpp"
#include "saveload/save_tools.hpp"
#include "userdata/tools/save_stress.hpp"
#include "userdata/tools/save_synth.hpp"

namespace sumfire::tool {
namespace {

// Wires up the `save` commands for verifying, dumping, stress testing and generating save files.
// Verify and dump hand the file straight to the save tools. Stress and synth first turn their
// count strings into bounded numbers through CountOption and ParseCount, and a bad count sets exit
// code 2, the code main gives for parse errors, without starting the work.
struct SaveOptions {
  std::string file;
  std::string dataDir;
  // Counts are kept as text so that ParseCount decides what a valid number is. The default for
  // plays is a string too and goes through the same parse.
  std::string iterations;
  std::string levels;
  std::string plays = "1";
};

// These limits are repeated in the option help texts below, so both have to change together. The
// two synth limits must also fit in int32_t, since the counts are cast to it.
constexpr std::uint64_t kMaxStressIterations = 1'000'000;
constexpr std::uint64_t kMaxSynthLevels = 100'000;
constexpr std::uint64_t kMaxSynthPlays = 100;

// A whole decimal number from 1 to the largest count, nothing else (no sign, no blanks).
std::optional<std::uint64_t> ParseCount(const std::string& text, std::uint64_t largest) {
  // Twenty digits is the length of the largest 64-bit value. Leading zeros count toward it, so
  // "007" gives 7 but twenty-one zeros are refused here.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps the value at or below the limit before the next
    // multiplication, so long input cannot wrap around under the limits used here. With a limit of
    // 100, "1000" passes through 1, 10 and 100 and is refused at 1000.
    if (value > largest) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return value;
}

// The count of an option, or none after telling why (the command then exits 2).
std::optional<std::uint64_t> CountOption(const char* name, const std::string& text,
                                         std::uint64_t largest) {
  auto count = ParseCount(text, largest);
  if (!count)
    std::cerr << name << ": expected a whole number from 1 to " << largest << ", got \"" << text
              << "\"\n";
  return count;
}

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
  stress->add_option("--iterations", options->iterations, "How many changes to save (1 to 1000000)")
      ->required();
  stress->callback([options, &context] {
    const auto iterations = CountOption("--iterations", options->iterations, kMaxStressIterations);
    if (!iterations) {
      context.exitCode = 2;
      return;
    }
    context.exitCode = userdata::RunSaveStress(options->dataDir, *iterations, std::cout, std::cerr);
  });

  auto* synth = save->add_subcommand(
      "synth", "Write a long-time player's save (beaten levels with their play records)");
  synth->add_option("--levels", options->levels, "Beaten levels (1 to 100000)")->required();
  synth->add_option("--plays", options->plays, "Plays of each level (1 to 100, default 1)");
  synth->add_option("--data-dir", options->dataDir, "The data folder to hold Saves/")->required();
  synth->callback([options, &context] {
    const auto levels = CountOption("--levels", options->levels, kMaxSynthLevels);
    // Plays is parsed just when levels was valid, so two bad counts give one message, about
    // levels.
    const auto plays =
        levels ? CountOption("--plays", options->plays, kMaxSynthPlays) : std::nullopt;
    if (!levels || !plays) {
      context.exitCode = 2;
      return;
    }
    context.exitCode =
        userdata::RunSaveSynth(options->dataDir, static_cast<std::int32_t>(*levels),
                               static_cast<std::int32_t>(*plays), std::cout, std::cerr);
  });
}

ToolRegistration registration("save", &RegisterSaveCommands);

}  // namespace
}  // namespace sumfire::tool
