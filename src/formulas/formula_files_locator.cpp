#include "formulas/formula_files_locator.hpp"

#include <map>
#include <utility>

#include "engine/core/resources.hpp"

namespace sumfire::formulas {
namespace {

using CacheKey = std::pair<std::string, std::string>;  // content folder, tier name

std::map<CacheKey, std::vector<FormulaFile>>& Cache() {
  static std::map<CacheKey, std::vector<FormulaFile>> cache;
  return cache;
}

const std::vector<FormulaFile>& Tier(std::string_view difficulty) {
  auto& resources = engine::Resources::Current();
  CacheKey key{resources.Root().string(), std::string(difficulty)};
  auto& cache = Cache();
  if (auto found = cache.find(key); found != cache.end()) return found->second;

  std::vector<FormulaFile> files;
  // An empty tier name would list "Formulas/" itself.
  if (difficulty.empty()) return cache.emplace(std::move(key), std::move(files)).first->second;
  const std::string folder =
      std::string(FormulaFilesLocator::FORMULAS_LOCATION) + std::string(difficulty) + "/";
  for (auto& [entry, text] : resources.LoadAllText(folder))
    files.push_back(FormulaFile{entry.name, entry.path, std::move(text)});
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

std::vector<FormulaFile> FormulaFilesLocator::LocateAllFiles() {
  std::vector<FormulaFile> files;
  for (const auto& name : FormulaGlobals::GetAllDifficultyStrings()) {
    const auto& tier = Tier(name);
    files.insert(files.end(), tier.begin(), tier.end());
  }
  return files;
}

void FormulaFilesLocator::ClearCache() {
  Cache().clear();
}

}  // namespace sumfire::formulas
