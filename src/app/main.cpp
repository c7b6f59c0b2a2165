// sumfire: the game.

#include <CLI/CLI.hpp>
#include <iostream>

#include "engine/core/app_info.hpp"

int main(int argc, char** argv) {
  CLI::App app{"Sumfire: an arithmetic shooter"};
  app.set_version_flag("--version", std::string(sumfire::engine::VersionText()));
  CLI11_PARSE(app, argc, argv);
  std::cout << "Sumfire " << sumfire::engine::VersionText()
            << ": the playable game is not built yet.\n";
  return 0;
}
