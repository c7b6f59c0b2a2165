/*
 * Builds pools of parsed formulas and draws questions from them in an order that follows from a
 * seed. The pool factories parse first, then give one seed to the formulas and to the pool's own
 * generator. A campaign level goes from its index to a tier, that tier's files and a seed, and
 * FromSeed then picks one file and builds a pool from it alone. A versus player gets a pool over
 * all the texts or files passed in. Drawing changes the pool: the generator advances, and a
 * formula that cannot give a question is removed.
 */
#include "formulas/formula_manager.hpp"

#include <limits>
#include <stdexcept>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "formulas/formulas_parser.hpp"

namespace sumfire::formulas {

FormulaPoolManager::FormulaPoolManager(std::vector<std::shared_ptr<Formula>> formulas,
                                       SeededRandom generator)
    : _formulas(std::move(formulas)), _generator(generator) {}

std::unique_ptr<FormulaPoolManager> FormulaPoolManager::FromTexts(
    const std::vector<std::string>& texts, std::int32_t randomSeed) {
  auto formulas = FormulasParser::ParseStringToFormulas(texts);
  // The formulas are seeded here because the next line moves the list into the pool.
  for (auto& formula : formulas) formula->SetRandomSeed(randomSeed);
  return std::make_unique<FormulaPoolManager>(std::move(formulas), SeededRandom(randomSeed));
}

std::unique_ptr<FormulaPoolManager> FormulaPoolManager::FromFiles(
    const std::vector<FormulaFile>& files, std::int32_t randomSeed) {
  auto formulas = FormulasParser::ParseFiles(files);
  for (auto& formula : formulas) formula->SetRandomSeed(randomSeed);
  return std::make_unique<FormulaPoolManager>(std::move(formulas), SeededRandom(randomSeed));
}

FormulaCalcResult FormulaPoolManager::UseNextFormula() {
  // An empty pool on entry is the caller's mistake and gives std::logic_error. A pool that runs
  // empty inside the loop gives the FormulaContentError at the end instead.
  if (!HasFormulas()) throw std::logic_error("The formula manager has no formulas to use!");
  while (!_formulas.empty()) {
    // The size is capped before the cast, so a huge list cannot turn into a negative bound. The
    // bound itself is excluded: with 3 formulas the index is 0, 1 or 2.
    const auto count = static_cast<std::int32_t>(
        std::min<std::size_t>(_formulas.size(), std::numeric_limits<std::int32_t>::max()));
    const auto index = static_cast<std::size_t>(_generator.Next(0, count));
    try {
      return _formulas[index]->CalculateFormula();
    } catch (const FormulaContentError& e) {
      engine::Log::Error(std::string(e.what()) + " It is left out of the questions.");
      // Erasing shifts the later formulas down by one, and the next pass draws with a smaller
      // bound. If index 1 of 3 fails, the next draw is Next(0, 2) and index 1 now means the former
      // third formula. A failed formula therefore costs a draw and changes what later draws
      // select. The loop ends because each failure shrinks the pool.
      _formulas.erase(_formulas.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  throw FormulaContentError(
      "None of the formulas can give a question that can be answered! Fix the formula files.");
}

void FormulaPoolManager::Clean() {
  // After this, UseNextFormula throws std::logic_error, so check HasFormulas first.
  _formulas.clear();
}

std::int32_t CampaignFormulaRules::LevelRandomSeed(int levelIndex) {
  // The sum is done unsigned because signed overflow is undefined. Level 5 gives 1005; level
  // 2147483647 wraps to -2147482649.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(levelIndex) +
                                   static_cast<std::uint32_t>(LEVEL_SEED_OFFSET));
}

FormulaGlobals::Difficulty CampaignFormulaRules::DetermineDifficultyFormulasOnLevel(
    int levelIndex) {
  using D = FormulaGlobals::Difficulty;
  // This test must come first: it takes the negative indices, so the remainder below is computed
  // only for 10 and above.
  if (levelIndex < 8 || levelIndex == 9) return D::Beginner;
  // Level 8 needs its own line, since 8 % 5 is 3 and the rule below would make it Medium. From 10
  // on, levels 13, 18 and 23 are Medium and the ones between them Easy.
  if (levelIndex == 8) return D::Easy;
  return levelIndex % 5 == 3 ? D::Medium : D::Easy;
}

CampaignLevelFormulas CampaignLevelFormulas::Create(int levelIndex) {
  using D = FormulaGlobals::Difficulty;
  const auto tier = CampaignFormulaRules::DetermineDifficultyFormulasOnLevel(levelIndex);
  const auto files = FormulaFilesLocator::LocateFiles(tier);
  if (!files.empty()) return Create(levelIndex, files);
  // The level's own tier is in this list too; having no files, it is passed over like any other
  // empty tier.
  for (const D fallback : {D::Beginner, D::Easy, D::Medium}) {
    auto fallbackFiles = FormulaFilesLocator::LocateFiles(fallback);
    if (fallbackFiles.empty()) continue;
    engine::Log::Error(engine::Format(
        "There are no formula files in {0}{1}/ for level {2}! The level asks questions of {3} "
        "instead.",
        FormulaFilesLocator::FORMULAS_LOCATION, FormulaGlobals::ToString(tier), levelIndex,
        FormulaGlobals::ToString(fallback)));
    CampaignLevelFormulas level = Create(levelIndex, fallbackFiles);
    // The inner Create sets Tier from the level table again, so the tier really used has to be
    // written afterwards. The seed still comes from the level index and does not change with the
    // fallback.
    level.Tier = fallback;
    return level;
  }
  return Create(levelIndex, files);  // no tier has files: the content error below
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
  // The order of the list matters: the same seed with the files listed in another order, or with a
  // file added, can pick another file.
  level.FileIndex = generator.Next(0, fileCount);
  const FormulaFile& file = files[static_cast<std::size_t>(level.FileIndex)];
  level.FileName = file.Name;

  // Only the picked file is parsed, so a bad line in another file of the tier does not stop this
  // level.
  auto formulas = FormulasParser::ParseStringToFormulas(std::string_view(file.Text), file.Path);
  for (auto& formula : formulas) formula->SetRandomSeed(seed);
  // The pool takes over the generator after its file draw, so its first formula comes from the
  // second draw. A fresh generator with the same seed would repeat the first draw and change the
  // questions of the level.
  level.Manager = std::make_unique<FormulaPoolManager>(std::move(formulas), generator);
  return level;
}

std::int32_t VersusFormulaRules::DrawSeed() {
  // Each call advances the shared generator, so draw once per game and pass the same value to both
  // players' managers.
  return engine::Random::Range(0, std::numeric_limits<std::int32_t>::max());
}

std::vector<std::string> VersusFormulaRules::LoadAllTexts() {
  return FormulaFilesLocator::LocateAll();
}

std::vector<FormulaFile> VersusFormulaRules::LoadAllFiles() {
  return FormulaFilesLocator::LocateAllFiles();
}

std::unique_ptr<FormulaPoolManager> VersusFormulaRules::CreatePlayerManager(
    const std::vector<std::string>& texts, std::int32_t seed) {
  return FormulaPoolManager::FromTexts(texts, seed);
}

std::unique_ptr<FormulaPoolManager> VersusFormulaRules::CreatePlayerManager(
    const std::vector<FormulaFile>& files, std::int32_t seed) {
  return FormulaPoolManager::FromFiles(files, seed);
}

}  // namespace sumfire::formulas
