/*
 * Writes a player's practice report to disk. WritePracticeReport builds the figures from all level
 * data, renders them as HTML in the language ReportLanguage picks, and creates the folder before
 * it writes the file. The date and the path come from the caller; TodayText and DefaultReportPath
 * can supply them.
 */
#include "report/report_file.hpp"

#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/core/data_folder.hpp"
#include "engine/core/log.hpp"
#include "localization/localization_system.hpp"
#include "report/practice_report.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::report {

std::string TodayText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // A date with a four-digit year needs ten characters and the terminator.
  char text[16];
  std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
  return text;
}

std::filesystem::path DefaultReportPath(const engine::DataFolder& data, const std::string& date) {
  return data.Root() / "Reports" / ("report-" + date + ".html");
}

std::string ReportLanguage(const userdata::UserData& player,
                           localization::LocalizationSystem& localization) {
  const std::string& chosen = player.PreferedData()->LanguageID();
  if (!chosen.empty() && localization.GetLanguage(chosen)) return chosen;
  return localization.DefaultLanguageID();
}

std::optional<std::filesystem::path> WritePracticeReport(
    const userdata::UserData& player, localization::LocalizationSystem& localization,
    const std::string& date, const std::filesystem::path& file) {
  const auto report = BuildPracticeReport(player.LevelsData()->GetAllLevelData());
  const std::string html =
      RenderReportHtml(report, localization, ReportLanguage(player, localization), date);
  const std::filesystem::path& target = file;
  std::error_code error;
  // A bare file name has no parent folder to create; error then stays clear and the write alone
  // decides the outcome.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  if (error || !engine::WriteFileAtomically(target, html)) {
    engine::Log::Warning("The practice report could not be written to " + target.string());
    return std::nullopt;
  }
  return target;
}

}  // namespace sumfire::report
