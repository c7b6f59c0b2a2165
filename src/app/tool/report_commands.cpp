// `sumfire-tool report`: the practice report of a player's save, as an HTML page.

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/tool/tool_commands.hpp"
#include "engine/core/data_folder.hpp"
#include "localization/localization_system.hpp"
#include "report/report_file.hpp"
#include "saveload/storage.hpp"
#include "userdata/tools/tool_session.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::tool {
namespace {

// Loads a player's save and writes its practice report to a file. The callback passes the parsed
// options to RunReport, which opens a session on the data folder, loads a UserData through storage
// made for that session, then has the report written from it. Empty option strings stand for
// defaults worked out at run time.
struct ReportOptions {
  std::string dataDir;
  std::string out;
  std::string date;
};

int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  const std::filesystem::path dataDir = options.dataDir.empty()
                                            ? engine::DataFolder::DefaultRoot()
                                            : std::filesystem::path(options.dataDir);
  // Declared outside the try block, so it outlives the storage built from its environment, also
  // when an exception unwinds.
  userdata::ToolSession session(dataDir);
  try {
    auto player = std::make_shared<userdata::UserData>();
    auto storage =
        Orlo::SaveLoadSystem::StorageGlobals::CreateStorage({player}, session.Environment());
    // Storage was given the same UserData object that `player` points to, so the load must come
    // before the report reads it.
    storage->Load();
    // Settled before the path, because the default path is built from it: one `--date` value
    // reaches both the page and DefaultReportPath. With `--out` it no longer affects the path.
    const std::string date = options.date.empty() ? report::TodayText() : options.date;
    const std::filesystem::path file = options.out.empty()
                                           ? report::DefaultReportPath(session.Data(), date)
                                           : std::filesystem::path(options.out);
    const auto written =
        report::WritePracticeReport(*player, localization::Localization::Instance(), date, file);
    if (!written) {
      err << "The report could not be written\n";
      return 1;
    }
    out << written->string() << "\n";
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
  return 0;
}

void RegisterReport(CLI::App& app, ToolContext& context) {
  auto options = std::make_shared<ReportOptions>();
  auto* report = app.add_subcommand(
      "report", "Write the practice report of a player's save as one printable HTML page");
  report->add_option("--data-dir", options->dataDir,
                     "The data folder holding Saves/ (default: the game's)");
  report->add_option("--out", options->out,
                     "The file to write (default: <data>/Reports/report-<date>.html)");
  report->add_option("--date", options->date, "The date shown on the report (default: today)");
  report->callback(
      [options, &context] { context.exitCode = RunReport(*options, std::cout, std::cerr); });
}

ToolRegistration registration("report", &RegisterReport);

}  // namespace
}  // namespace sumfire::tool
