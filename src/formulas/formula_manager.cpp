#include "formulas/formula_manager.hpp"

#include <limits>
#include <stdexcept>

#include "engine/core/random.hpp"
#include "formulas/formulas_parser.hpp"

namespace sumfire::formulas {

FormulaPoolManager::FormulaPoolManager(std::vector<std::shared_ptr<Formula>> formulas,
                                       SeededRandom generator)
    : _formulas(std::move(formulas)), _generator(generator) {}

std::unique_ptr<FormulaPoolManager> FormulaPoolManager::FromTexts(
    const std::vector<std::string>& texts, std::int32_t randomSeed) {
  auto formulas = FormulasParser::ParseStringToFormulas(texts);
  for (auto& formula : formulas) formula->SetRandomSeed(randomSeed);
  return std::make_unique<FormulaPoolManager>(std::move(formulas), SeededRandom(randomSeed));
}

FormulaCalcResult FormulaPoolManager::UseNextFormula() {
  if (!HasFormulas()) throw std::logic_error("The formula manager has no formulas to use!");
  const auto count = static_cast<std::int32_t>(
      std::min<std::size_t>(_formulas.size(), std::numeric_limits<std::int32_t>::max()));
  const std::int32_t index = _generator.Next(0, count);
  return _formulas[static_cast<std::size_t>(index)]->CalculateFormula();
}

void FormulaPoolManager::Clean() {
  _formulas.clear();
}

std::int32_t CampaignFormulaRules::LevelRandomSeed(int levelIndex) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(levelIndex) +
                                   static_cast<std::uint32_t>(LEVEL_SEED_OFFSET));
}

FormulaGlobals::Difficulty CampaignFormulaRules::DetermineDifficultyFormulasOnLevel(
    int levelIndex) {
  using D = FormulaGlobals::Difficulty;
  if (levelIndex < 8 || levelIndex == 9) return D::Beginner;
  if (levelIndex == 8) return D::Easy;
  return levelIndex % 5 == 3 ? D::Medium : D::Easy;
}

CampaignLevelFormulas CampaignLevelFormulas::Create(int levelIndex) {
  const auto tier = CampaignFormulaRules::DetermineDifficultyFormulasOnLevel(levelIndex);
  return Create(levelIndex, FormulaFilesLocator::LocateFiles(tier));
}

CampaignLevelFormulas CampaignLevelFormulas::Create(int levelIndex,
                                                    const std::vector<FormulaFile>& tierFiles) {
  const auto tier = CampaignFormulaRules::DetermineDifficultyFormulasOnLevel(levelIndex);
  if (tierFiles.empty())
    throw FormulaContentError("There are no formula files in " +
                              std::string(FormulaFilesLocator::FORMULAS_LOCATION) +
                              std::string(FormulaGlobals::ToString(tier)) + "/ for level " +
                              std::to_string(levelIndex) + "!");
  CampaignLevelFormulas level =
      FromSeed(CampaignFormulaRules::LevelRandomSeed(levelIndex), tierFiles);
  level.LevelIndex = levelIndex;
  level.Tier = tier;
  return level;
}

CampaignLevelFormulas CampaignLevelFormulas::FromSeed(std::int32_t seed,
                                                      const std::vector<FormulaFile>& files) {
  if (files.empty()) throw FormulaContentError("There are no formula files to pick from!");
  CampaignLevelFormulas level;
  level.LevelRandomSeed = seed;

  SeededRandom generator(seed);
  const auto fileCount = static_cast<std::int32_t>(
      std::min<std::size_t>(files.size(), std::numeric_limits<std::int32_t>::max()));
  level.FileIndex = generator.Next(0, fileCount);
  const FormulaFile& file = files[static_cast<std::size_t>(level.FileIndex)];
  level.FileName = file.Name;

  auto formulas = FormulasParser::ParseStringToFormulas(std::string_view(file.Text));
  for (auto& formula : formulas) formula->SetRandomSeed(seed);
  level.Manager = std::make_unique<FormulaPoolManager>(std::move(formulas), generator);
  return level;
}

std::int32_t VersusFormulaRules::DrawSeed() {
  return engine::Random::Range(0, std::numeric_limits<std::int32_t>::max());
}

std::vector<std::string> VersusFormulaRules::LoadAllTexts() {
  return FormulaFilesLocator::LocateAll();
}

std::unique_ptr<FormulaPoolManager> VersusFormulaRules::CreatePlayerManager(
    const std::vector<std::string>& texts, std::int32_t seed) {
  return FormulaPoolManager::FromTexts(texts, seed);
}

}  // namespace sumfire::formulas
