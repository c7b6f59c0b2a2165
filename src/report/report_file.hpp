#pragma once
// Writing a player's practice report: the page of the loaded player's records, in the
// player's language, to <data>/Reports/report-<date>.html or a chosen file.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/data_folder.hpp"

namespace sumfire::userdata {
class UserData;
}
namespace sumfire::localization {
class LocalizationSystem;
}

namespace sumfire::report {

// Today's local date as YYYY-MM-DD.
std::string TodayText();

// The file a report of that date goes to by default (in the data folder).
std::filesystem::path DefaultReportPath(const engine::DataFolder& data, const std::string& date);

// The language a report of the player is written in: the player's chosen one when it is
// loaded, else the default language.
std::string ReportLanguage(const userdata::UserData& player,
                           localization::LocalizationSystem& localization);

// Builds and writes the report; creates the folder. The written file, or none (logged) when it
// could not be written.
std::optional<std::filesystem::path> WritePracticeReport(
    const userdata::UserData& player, localization::LocalizationSystem& localization,
    const std::string& date, const std::filesystem::path& file);

}  // namespace sumfire::report
