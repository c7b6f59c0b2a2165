// The shipped formula files: they parse, every formula can be drawn, and every question any
// of them can ask has a whole, non-negative answer that fits on an answer button.

#include <gtest/gtest.h>
#include <memory>

#include <cmath>
#include <set>

#include "engine/core/format.hpp"
#include "engine/core/resources.hpp"
#include "formulas/expression_evaluator.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formula_lint.hpp"
#include "formulas/formula_manager.hpp"
#include "formulas/formulas_parser.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::formulas {
namespace {

// The limit is inclusive: 999 passes and 1000 does not.
constexpr float LARGEST_BUTTON_ANSWER = 999.0f;

class ShippedFormulasTest : public ::testing::Test {
 protected:
  // The content folder is process-wide state. The cache is cleared after the switch so that files
  // located for an earlier test's folder are not handed out here.
  void SetUp() override {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    FormulaFilesLocator::ClearCache();
  }
};

// Passes finite, whole values from 0 up to the limit. 12 passes; 3.5 fails because its floor is 3,
// -2 fails on its sign and 1000 is too large.
bool GoodAnswer(float answer) {
  return std::isfinite(answer) && answer >= 0.0f && std::floor(answer) == answer &&
         answer <= LARGEST_BUTTON_ANSWER;
}

TEST_F(ShippedFormulasTest, EveryTierHasSeveralFilesThatParseCleanly) {
  for (const auto& tier : FormulaGlobals::GetAllDifficultyStrings()) {
    const auto files = FormulaFilesLocator::LocateFiles(tier);
    EXPECT_GE(files.size(), 3u) << tier;
    for (const auto& file : files) {
      SCOPED_TRACE(file.Path);
      std::vector<std::shared_ptr<Formula>> formulas;
      // The list is declared before the macro because the macro runs its statement in a block of
      // its own. The check is fatal, so the lines below do not go on with a list that was never
      // filled.
      ASSERT_NO_THROW(formulas =
                          FormulasParser::ParseStringToFormulas(std::string_view(file.Text)));
      ASSERT_FALSE(formulas.empty());
      for (const auto& formula : formulas)
        EXPECT_GT(formula->ItemsAmount(), 0) << formula->Describe();
      // A lint warning counts as a failure, but not a fatal one, so a single run lists all the
      // warnings of a file.
      for (const auto& warning : FormulaLint::Check(formulas))
        ADD_FAILURE() << "line " << warning.Line << ": " << warning.Message;
      EXPECT_FALSE(file.Text.empty());
      EXPECT_EQ(file.Text.back(), '\n');
      // Three newlines in a row mean two blank lines. A single blank line between formulas is
      // allowed.
      EXPECT_EQ(file.Text.find("\n\n\n"), std::string::npos);
    }
  }
}

TEST_F(ShippedFormulasTest, EveryPossibleQuestionHasAGoodAnswer) {
  std::size_t questions = 0;
  for (const auto& tier : FormulaGlobals::GetAllDifficultyStrings()) {
    for (const auto& file : FormulaFilesLocator::LocateFiles(tier)) {
      for (const auto& formula :
           FormulasParser::ParseStringToFormulas(std::string_view(file.Text))) {
        for (const auto& entry : formula->Items()) {
          // Every combination of candidates, odometer style.
          std::vector<std::int32_t> position(entry.size(), 0);
          for (;;) {
            std::vector<std::string> texts;
            // The candidate picked for item i becomes argument i, the one that fills {i} in the
            // formula's text.
            for (std::size_t i = 0; i < entry.size(); ++i)
              texts.push_back(std::to_string(entry[i].At(position[i])));
            const std::string text = engine::FormatArgs(formula->FormulaFormatableString(), texts);
            const auto result = ExpressionEvaluator::Evaluate(text);
            ASSERT_TRUE(result.Ok()) << file.Path << ": " << text << ": " << result.Message;
            ASSERT_TRUE(GoodAnswer(result.AsFloat()))
                << file.Path << ": " << text << " = " << result.Value;
            ++questions;
            // Position 0 turns fastest. With counts 2 and 3 the positions run 00, 10, 01, 11, 02,
            // 12; then both wrap to 0, i reaches 2 and the loop ends after six questions. An entry
            // without items is asked once.
            std::size_t i = 0;
            while (i < entry.size() && ++position[i] == entry[i].Count()) position[i++] = 0;
            if (i == entry.size()) break;
          }
        }
      }
    }
  }
  // Without this floor the test would pass when no files are found, because the loops above would
  // have nothing to check.
  EXPECT_GT(questions, 1000u);
}

TEST_F(ShippedFormulasTest, CampaignAndVersusDrawOnlyGoodQuestionsOverManySeeds) {
  for (int level = 0; level < 120; ++level) {
    auto picked = CampaignLevelFormulas::Create(level);
    ASSERT_TRUE(picked.Manager->HasFormulas()) << level;
    // Drawing is random, so each level is sampled 100 times; the exhaustive walk is left to the
    // test above.
    for (int i = 0; i < 100; ++i) {
      const auto result = picked.Manager->UseNextFormula();
      ASSERT_TRUE(GoodAnswer(result.Answer))
          << "level " << level << ": " << result.FinalFormulaString;
    }
  }
  const auto texts = VersusFormulaRules::LoadAllTexts();
  // The seeds include 0 and a value one below the largest 32-bit signed integer, to try both ends
  // of the range.
  for (std::int32_t seed : {0, 1, 2, 99, 12345, 2147483646}) {
    auto manager = VersusFormulaRules::CreatePlayerManager(texts, seed);
    for (int i = 0; i < 500; ++i) {
      const auto result = manager->UseNextFormula();
      ASSERT_TRUE(GoodAnswer(result.Answer))
          << "seed " << seed << ": " << result.FinalFormulaString;
    }
  }
}

TEST_F(ShippedFormulasTest, LevelsOfEachTierUseDifferentFiles) {
  // With several files per tier the campaign should not keep asking the same pool.
  std::set<std::string> beginner;
  // Repeated names collapse in the set, so the eight levels may share files as long as three
  // different names turn up.
  for (int level = 0; level < 8; ++level)
    beginner.insert(CampaignLevelFormulas::Create(level).FileName);
  EXPECT_GE(beginner.size(), 3u);
}

}  // namespace
}  // namespace sumfire::formulas
