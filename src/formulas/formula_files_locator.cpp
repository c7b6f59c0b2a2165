/*
 * Supplies the formula texts of a tier, from the pack folder if it yields usable files and from
 * the engine's resources otherwise. The public functions all go through Tier, which looks in a
 * process-wide cache first, then tries PackTier, then loads the shipped folder, and stores
 * whatever came out. Tier hands out references into that cache, and the public functions copy from
 * them before returning. The pack setting and the cache are unguarded statics, so calls from
 * several threads need outside synchronisation.
 */
#include "formulas/formula_files_locator.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <tuple>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "formulas/formulas_parser.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::formulas {
namespace {

// Content folder, pack folder, tier name.
using CacheKey = std::tuple<std::string, std::string, std::string>;

// `folder` is empty when only shipped files are used; `label` stands in for the real path in log
// messages and in FormulaFile::Path.
struct PackSource {
  std::optional<std::filesystem::path> folder;
  std::string label;
};
PackSource& Pack() {
  static PackSource pack;
  return pack;
}

// The usable files of the pack's tier folder, by file name in byte-wise order.
std::vector<FormulaFile> PackTier(const std::filesystem::path& packFolder, const std::string& label,
                                  std::string_view difficulty) {
  std::vector<FormulaFile> files;
  const auto folder = packFolder / "Formulas" / std::string(difficulty);
  std::error_code error;
  // A pack need not provide every tier. A missing folder gives an empty list, which Tier takes as
  // the signal to use the shipped files.
  if (!std::filesystem::is_directory(folder, error)) return files;
  std::vector<std::filesystem::path> paths;
  // Subfolders are not entered, and the extension must match exactly, so "a.TXT" is ignored.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file(error) && entry.path().extension() == ".txt")
      paths.push_back(entry.path());
  // directory_iterator lists files in no specified order. Sorting makes a file's position the same
  // on each machine, which matters to callers that pick by position.
  std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) {
    return a.filename().string() < b.filename().string();
  });
  for (const auto& path : paths) {
    const std::string name = path.stem().string();
    const std::string shown = label + "/" + std::string(FormulaFilesLocator::FORMULAS_LOCATION) +
                              std::string(difficulty) + "/" + path.filename().string();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened leaves `in` failed. An empty file sets the fail bit on `text`
    // instead, so it passes here and is judged by the parser with an empty string.
    if (!in) {
      engine::Log::Warning("The pack file " + shown + " could not be read; it is skipped.");
      continue;
    }
    try {
      // The parsed formulas are thrown away; parsing here only decides whether the file is usable.
      // What gets stored is the raw text.
      if (FormulasParser::ParseStringToFormulas(text.str(), shown).empty()) {
        engine::Log::Warning("The pack file " + shown + " has no formula to draw; it is skipped.");
        continue;
      }
    } catch (const FormulaParseError& e) {
      // Catching per file keeps one broken file from costing the pack its other files in the tier.
      engine::Log::Warning("The pack file " + shown + " is skipped: " + e.what());
      continue;
    }
    files.push_back(FormulaFile{name, shown, text.str()});
  }
  return files;
}

// A std::map keeps its elements in place when others are added, so references returned by Tier
// survive later loads. Clearing the map invalidates them.
std::map<CacheKey, std::vector<FormulaFile>>& Cache() {
  static std::map<CacheKey, std::vector<FormulaFile>> cache;
  return cache;
}

// The returned reference points into the cache and must not be held across ClearCache.
const std::vector<FormulaFile>& Tier(std::string_view difficulty) {
  const engine::Resources& resources = SessionSettings::Content();
  const PackSource& pack = Pack();
  // The pack folder is part of the key, so results with and without a pack lie side by side and
  // switching between them needs no clearing.
  CacheKey key{resources.Root().string(), pack.folder ? pack.folder->string() : std::string(),
               std::string(difficulty)};
  auto& cache = Cache();
  if (auto found = cache.find(key); found != cache.end()) return found->second;

  std::vector<FormulaFile> files;
  // An empty tier name would list "Formulas/" itself.
  if (difficulty.empty()) return cache.emplace(std::move(key), std::move(files)).first->second;
  if (pack.folder) {
    files = PackTier(*pack.folder, pack.label, difficulty);
    // A pack tier replaces the shipped tier as a whole and is not merged with it: one usable file
    // in the pack's "Easy" hides all shipped "Easy" files, while a tier where no pack file was
    // usable falls through to the shipped ones.
    if (!files.empty()) return cache.emplace(std::move(key), std::move(files)).first->second;
  }
  const std::string folder =
      std::string(FormulaFilesLocator::FORMULAS_LOCATION) + std::string(difficulty) + "/";
  for (auto& [entry, text] : resources.LoadAllText(folder))
    files.push_back(FormulaFile{entry.name, entry.path, std::move(text)});
  // An empty result is cached too, so files added to the folder later stay unseen until
  // ClearCache.
  return cache.emplace(std::move(key), std::move(files)).first->second;
}

std::vector<std::string> Texts(const std::vector<FormulaFile>& files) {
  std::vector<std::string> texts;
  texts.reserve(files.size());
  for (const auto& file : files) texts.push_back(file.Text);
  return texts;
}

}  // namespace

std::vector<std::string> FormulaFilesLocator::LocateAll(FormulaGlobals::Difficulty difficulty) {
  return Texts(Tier(FormulaGlobals::ToString(difficulty)));
}

std::vector<std::string> FormulaFilesLocator::LocateAll(std::string_view difficulty) {
  return Texts(Tier(difficulty));
}

// Names are taken as given: a tier listed twice contributes its texts twice, and an empty name
// contributes nothing.
std::vector<std::string> FormulaFilesLocator::LocateAll(
    const std::vector<std::string>& difficulties) {
  std::vector<std::string> texts;
  for (const auto& name : difficulties) {
    const auto& tier = Tier(name);
    for (const auto& file : tier) texts.push_back(file.Text);
  }
  return texts;
}

std::vector<std::string> FormulaFilesLocator::LocateAll() {
  return LocateAll(FormulaGlobals::GetAllDifficultyStrings());
}

std::vector<FormulaFile> FormulaFilesLocator::LocateFiles(std::string_view difficulty) {
  return Tier(difficulty);
}

std::vector<FormulaFile> FormulaFilesLocator::LocateFiles(FormulaGlobals::Difficulty difficulty) {
  return Tier(FormulaGlobals::ToString(difficulty));
}

// Walks the same tier names in the same order as LocateAll(), so index i here names the file whose
// text is at index i there.
std::vector<FormulaFile> FormulaFilesLocator::LocateAllFiles() {
  std::vector<FormulaFile> files;
  for (const auto& name : FormulaGlobals::GetAllDifficultyStrings()) {
    const auto& tier = Tier(name);
    files.insert(files.end(), tier.begin(), tier.end());
  }
  return files;
}

void FormulaFilesLocator::SetPackFolder(std::optional<std::filesystem::path> folder,
                                        std::string label) {
  // The label must be set before `folder` is moved from on the next line. Without a label, the
  // folder "Packs/sevens" is shown as "sevens".
  Pack().label = label.empty() && folder ? folder->filename().string() : std::move(label);
  Pack().folder = std::move(folder);
}

const std::optional<std::filesystem::path>& FormulaFilesLocator::PackFolder() {
  return Pack().folder;
}

void FormulaFilesLocator::ClearCache() {
  Cache().clear();
}

}  // namespace sumfire::formulas
