// `sumfire-tool timeline`: check level timeline XML files.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/tool/tool_commands.hpp"
#include "engine/core/resources.hpp"
#include "timeline/timeline_outline.hpp"
#include "timeline/xml_to_timeline.hpp"

namespace sumfire::tool {
namespace {

// Checks timeline XML files one after another and prints an outline of each that parses. A file
// that is too large, unreadable or malformed gets a message on the error stream and the loop moves
// on to the next. One failure or several give the same exit code 1.
int CheckTimelineFiles(const std::vector<std::string>& files) {
  int failures = 0;
  for (const std::string& file : files) {
    std::error_code error;
    // The error_code overload reports failure without throwing. The returned size means nothing
    // then, so `error` is tested first and the read below gets to report the problem.
    const auto size = std::filesystem::file_size(file, error);
    if (!error && size > timeline::XmlToTimeline::MAX_XML_BYTES) {
      std::cerr << file << ": larger than the limit of " << timeline::XmlToTimeline::MAX_XML_BYTES
                << " bytes\n";
      ++failures;
      continue;
    }
    std::optional<std::string> text = engine::ReadFileText(file);
    if (!text) {
      std::cerr << file << ": cannot be read\n";
      ++failures;
      continue;
    }
    try {
      // The outline is complete before the file name is printed, so a file that throws here leaves
      // nothing on the standard output.
      const std::vector<std::string> lines = timeline::OutlineTimelineXml(*text);
      std::cout << file << ":\n";
      for (const std::string& line : lines) std::cout << "  " << line << "\n";
    } catch (const timeline::TimelineXmlException& e) {
      std::cerr << file << ": " << e.what() << "\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

void RegisterTimeline(CLI::App& app, ToolContext& context) {
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* timeline = app.add_subcommand("timeline", "Check level timeline XML files");
  timeline->require_subcommand(1);
  CLI::App* check = timeline->add_subcommand(
      "check", "Read timeline XML files and print their events, conditions, keys and progressors");
  check->add_option("FILE", *files, "Timeline XML files")->required()->check(CLI::ExistingFile);
  check->callback([files, &context] { context.exitCode = CheckTimelineFiles(*files); });
}

ToolRegistration registration("timeline", &RegisterTimeline);

}  // namespace
}  // namespace sumfire::tool
