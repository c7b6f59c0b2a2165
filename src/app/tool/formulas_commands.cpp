// `sumfire-tool formulas`: check formula files and preview the questions they give.

#include <iostream>
#include <limits>
#include <memory>
#include <optional>

#include "app/tool/tool_commands.hpp"
#include "formulas/formulas_toolkit.hpp"

namespace sumfire::tool {
namespace {

// Sets up the `formulas` command with three uses: checking files, sampling questions from one
// file, and listing those of a campaign level. The parser rejects missing files and negative
// counts before a callback runs, so the callbacks just pass the parsed values to the toolkit
// functions and keep the returned exit code. The three subcommands share one options object, each
// using fields of its own.
struct FormulasOptions {
  std::vector<std::string> checkFiles;
  std::string sampleFile;
  std::int32_t sampleSeed = 0;
  int sampleCount = 0;
  int levelIndex = 0;
  int levelCount = 0;
  std::string levelContent;
};

void RegisterFormulas(CLI::App& app, ToolContext& context) {
  auto options = std::make_shared<FormulasOptions>();
  CLI::App* formulas = app.add_subcommand("formulas", "Check formula files and preview questions");
  formulas->require_subcommand(1);

  CLI::App* check = formulas->add_subcommand(
      "check",
      "Parse formula files; print formula and item line counts, warn about content "
      "that would misbehave in play");
  // The vector takes one or more files, and ExistingFile tests each of them. One bad path is a
  // parse error, so no file is checked at all.
  check->add_option("FILE", options->checkFiles, "Formula files")
      ->required()
      ->check(CLI::ExistingFile);
  check->callback([options, &context] {
    context.exitCode = formulas::toolkit::CheckFiles(options->checkFiles, std::cout, std::cerr);
  });

  CLI::App* sample = formulas->add_subcommand(
      "sample", "Print questions of one file as JSON lines, seeded as a campaign level");
  sample->add_option("FILE", options->sampleFile, "Formula file")
      ->required()
      ->check(CLI::ExistingFile);
  // Required, so the field's initial 0 never acts as a silent default seed. No range is set: a
  // negative seed is accepted as long as it fits in 32 bits.
  sample->add_option("--seed", options->sampleSeed, "Seed of the manager and every formula")
      ->required();
  // Zero is accepted and reaches SampleFile, while -1 ends as a parse error.
  sample->add_option("--count", options->sampleCount, "Number of questions")
      ->required()
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  sample->callback([options, &context] {
    context.exitCode = formulas::toolkit::SampleFile(options->sampleFile, options->sampleSeed,
                                                     options->sampleCount, std::cout, std::cerr);
  });

  CLI::App* level = formulas->add_subcommand(
      "level", "Print the questions a campaign level asks, in order, as JSON lines");
  level->add_option("INDEX", options->levelIndex, "Level index (the first level is 0)")
      ->required()
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  level->add_option("--count", options->levelCount, "Number of questions")
      ->required()
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  level->add_option("--content", options->levelContent, "Content folder (default: the game's)")
      ->check(CLI::ExistingDirectory);
  level->callback([options, &context] {
    // An omitted folder stays nullopt rather than becoming an empty path.
    std::optional<std::filesystem::path> content;
    if (!options->levelContent.empty()) content = options->levelContent;
    context.exitCode = formulas::toolkit::SampleLevel(options->levelIndex, options->levelCount,
                                                      content, std::cout, std::cerr);
  });
}

ToolRegistration registration("formulas", &RegisterFormulas);

}  // namespace
}  // namespace sumfire::tool
