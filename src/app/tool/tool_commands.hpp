#pragma once
// The `sumfire-tool` subcommands. Each subsystem's file in this folder registers its commands
// with a static `ToolRegistration`; a command's callback stores its exit code in the context.

#include <CLI/CLI.hpp>
#include <string>

namespace sumfire::tool {

struct ToolContext {
  int exitCode = 0;
};

using ToolRegistrar = void (*)(CLI::App& app, ToolContext& context);

struct ToolRegistration {
  ToolRegistration(const char* name, ToolRegistrar registrar);
};

// Calls every registrar, in name order.
void RegisterAllTools(CLI::App& app, ToolContext& context);

}  // namespace sumfire::tool
