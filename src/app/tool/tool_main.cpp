// sumfire-tool: the content and support toolkit.

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "app/tool/tool_commands.hpp"
#include "engine/core/app_info.hpp"

namespace sumfire::tool {
namespace {
// Collects the command registrars, builds the command line from them and runs the chosen command.
// Static ToolRegistration objects add themselves during static initialization, in an order across
// source files that the language does not fix; the function-local static makes the list exist by
// the first of those calls.
std::vector<std::pair<std::string, ToolRegistrar>>& Registry() {
  static std::vector<std::pair<std::string, ToolRegistrar>> registry;
  return registry;
}
}  // namespace

ToolRegistration::ToolRegistration(const char* name, ToolRegistrar registrar) {
  Registry().emplace_back(name, registrar);
}

void RegisterAllTools(CLI::App& app, ToolContext& context) {
  auto& registry = Registry();
  // Sorting by name keeps the command order independent of the order in which the registrations
  // ran.
  std::sort(registry.begin(), registry.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [name, registrar] : registry) registrar(app, context);
}

}  // namespace sumfire::tool

int main(int argc, char** argv) {
  CLI::App app{"sumfire-tool: check and preview Sumfire content, inspect save files"};
  app.set_version_flag("--version", std::string(sumfire::engine::VersionText()));
  app.require_subcommand(1);
  sumfire::tool::ToolContext context;
  sumfire::tool::RegisterAllTools(app, context);
  try {
    // The chosen callback runs inside parse, so the context already holds its exit code when main
    // returns it.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    // Bad arguments give exit code 2; --help and --version exit 0.
    return code == 0 ? 0 : 2;
  }
  return context.exitCode;
}
