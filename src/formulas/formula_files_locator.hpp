#pragma once
// Finds the formula files of the difficulty tiers: every text resource directly inside
// "Formulas/<tier>/", listed by resource name in byte-wise order (the same order on every run,
// which matters because a campaign level picks its file by position). The texts of a tier are
// loaded on first request and kept for the rest of the process.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formulas/formula_globals.hpp"

namespace sumfire::formulas {

struct FormulaFile {
  std::string Name;  // the resource name: the file name without extension
  std::string Path;  // the resource path, "Formulas/Beginner/sums_to_10"
  std::string Text;
};

struct FormulaFilesLocator {
  static constexpr std::string_view FORMULAS_LOCATION = "Formulas/";

  // The texts of one tier's files, in listing order.
  static std::vector<std::string> LocateAll(FormulaGlobals::Difficulty difficulty);
  static std::vector<std::string> LocateAll(std::string_view difficulty);
  // The texts of several tiers, concatenated in the given order.
  static std::vector<std::string> LocateAll(const std::vector<std::string>& difficulties);
  // The texts of every tier, in tier order.
  static std::vector<std::string> LocateAll();

  // The files of one tier with their names, in the same order as LocateAll.
  static std::vector<FormulaFile> LocateFiles(std::string_view difficulty);
  static std::vector<FormulaFile> LocateFiles(FormulaGlobals::Difficulty difficulty);
  // The files of every tier, in tier order (the same order as LocateAll()).
  static std::vector<FormulaFile> LocateAllFiles();

  // A pack folder whose "Formulas/<tier>/*.txt" files replace the shipped files of each tier
  // it provides; none for the shipped files only. A pack file that does not parse, or has no
  // formula to draw, is left out with a warning naming it (and its line); a tier left without
  // files uses the shipped files. `label` names the pack's files in messages ("Packs/sevens").
  static void SetPackFolder(std::optional<std::filesystem::path> folder, std::string label = {});
  static const std::optional<std::filesystem::path>& PackFolder();

  // Results are copies: the cache may be cleared while callers still use them.
  // Forgets every cached tier. The cache is keyed by content folder as well, so switching the
  // engine's content folder never serves stale texts; this only frees memory (and lets tests
  // and tools see files they have just written).
  static void ClearCache();
};

}  // namespace sumfire::formulas
