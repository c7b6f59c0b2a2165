#pragma once
// Formula managers hand out questions one after another. Two rules decide where their
// formulas and seeds come from:
// - a campaign level: seed = level index + 1000, tier by the level table, the first draw of
//   the manager's generator picks the level's file of that tier, and every formula of that
//   file is seeded with the level seed;
// - a versus game: one seed for both players, the files of all tiers, and one manager per
//   player with its own parsed copy, so both players get the same questions in order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formulas/formula.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formula_globals.hpp"
#include "formulas/seeded_random.hpp"

namespace sumfire::formulas {

class IFormulaManager {
 public:
  virtual ~IFormulaManager() = default;
  virtual bool HasFormulas() const = 0;
  virtual FormulaCalcResult UseNextFormula() = 0;
};

// A manager over a list of formulas and its own generator: UseNextFormula draws the formula
// index Next(0, count) and computes that formula.
class FormulaPoolManager : public IFormulaManager {
 public:
  FormulaPoolManager(std::vector<std::shared_ptr<Formula>> formulas, SeededRandom generator);

  // Parses the texts (a private copy of every formula), seeds the generator and every
  // formula with randomSeed. Parse errors propagate (FormulaParseError).
  static std::unique_ptr<FormulaPoolManager> FromTexts(const std::vector<std::string>& texts,
                                                       std::int32_t randomSeed);
  // The same from files, whose formulas name their file in messages.
  static std::unique_ptr<FormulaPoolManager> FromFiles(const std::vector<FormulaFile>& files,
                                                       std::int32_t randomSeed);

  bool HasFormulas() const override { return !_formulas.empty(); }
  // Throws std::logic_error when there are no formulas; see Formula::CalculateFormula. A
  // formula that cannot give a question (FormulaContentError) is logged as an error once,
  // dropped from the pool, and another one is drawn; when that empties the pool, a
  // FormulaContentError says so.
  FormulaCalcResult UseNextFormula() override;
  // Drops the formulas and the generator; HasFormulas is false afterwards.
  void Clean();

  const std::vector<std::shared_ptr<Formula>>& Formulas() const { return _formulas; }
  SeededRandom& Generator() { return _generator; }

 private:
  std::vector<std::shared_ptr<Formula>> _formulas;
  SeededRandom _generator;
};

// The campaign's rule.
struct CampaignFormulaRules {
  static constexpr std::int32_t LEVEL_SEED_OFFSET = 1000;

  // Level index + 1000 (wrapping on 32 bits, never undefined).
  static std::int32_t LevelRandomSeed(int levelIndex);
  // 0-7 and 9: Beginner; 8: Easy; 10 and above: Medium when index % 5 == 3, else Easy.
  // Negative indices count as Beginner.
  static FormulaGlobals::Difficulty DetermineDifficultyFormulasOnLevel(int levelIndex);
};

// The formulas a campaign level asks: which file it picked and the manager over it.
struct CampaignLevelFormulas {
  int LevelIndex = 0;
  std::int32_t LevelRandomSeed = 0;
  FormulaGlobals::Difficulty Tier = FormulaGlobals::Difficulty::Beginner;
  int FileIndex = 0;
  std::string FileName;
  std::unique_ptr<FormulaPoolManager> Manager;

  // From the tier's files of the engine's content (FormulaFilesLocator). When the level's tier
  // has no files, an error is logged and the level uses Beginner, or else the first tier that
  // has files (Tier then names the tier used); with no files at all it throws as below.
  static CampaignLevelFormulas Create(int levelIndex);
  // From a given list of the tier's files, in listing order. Throws FormulaContentError when
  // the list is empty, FormulaParseError when the picked file is bad.
  static CampaignLevelFormulas Create(int levelIndex, const std::vector<FormulaFile>& tierFiles);
  // The same steps with any seed: generator seeded with it, its first draw picks the file,
  // every formula of the file seeded with it. LevelIndex and Tier are left at their defaults.
  static CampaignLevelFormulas FromSeed(std::int32_t seed, const std::vector<FormulaFile>& files);
};

// The versus rule.
struct VersusFormulaRules {
  // One seed from the engine's shared generator, 0 <= seed < 2147483647.
  static std::int32_t DrawSeed();
  // The texts of every tier's files (FormulaFilesLocator::LocateAll()).
  static std::vector<std::string> LoadAllTexts();
  // Every tier's files with their names, in the same order.
  static std::vector<FormulaFile> LoadAllFiles();
  // One player's manager: its own parse of the texts, generator and formulas seeded with seed.
  static std::unique_ptr<FormulaPoolManager> CreatePlayerManager(
      const std::vector<std::string>& texts, std::int32_t seed);
  static std::unique_ptr<FormulaPoolManager> CreatePlayerManager(
      const std::vector<FormulaFile>& files, std::int32_t seed);
};

}  // namespace sumfire::formulas
