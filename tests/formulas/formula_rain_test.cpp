/*
 * Checks the source of formula texts that are shown together with their answers, such as "7*3=21".
 * Formulas come from the parser or from all tiers of the content folder, and NextText picks one at
 * random and computes it. The first two tests seed the shared generator to make their picks
 * repeatable.
 */
#include "formulas/formula_rain.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formulas_parser.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::formulas {
namespace {

TEST(FormulaRainTest, ShowsRawFormulasWithTheirAnswersFromEveryFormula) {
  engine::Random::SeedShared(3);
  FormulaRainSource rain(FormulasParser::ParseStringToFormulas(std::string_view(
      "formula->{0}*{1}\nitem->7,3\nformula->{0}/{1}\nitem->7,2\nformula->9-{0}\nitem->4")));
  // Each formula has one possible set of numbers, so exactly three texts can appear. Operators
  // stay raw: "/" is not turned into a division sign.
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) seen.insert(*rain.NextText());
  EXPECT_EQ(seen, (std::set<std::string>{"7*3=21", "7/2=3.5", "9-4=5"}));
}

TEST(FormulaRainTest, LeavesOutFormulasThatCannotBeComputed) {
  engine::ScopedLogCapture log(true);
  engine::Random::SeedShared(4);
  // The parser leaves out "{0}" with a warning because it has no item line; 1/0 causes the one
  // error. Only the third formula is left to show.
  FormulaRainSource rain(FormulasParser::ParseStringToFormulas(
      std::string_view("formula->{0}/{1}\nitem->1,0\nformula->{0}\nformula->{0}+1\nitem->1")));
  for (int i = 0; i < 20; ++i) ASSERT_EQ(rain.NextText(), "1+1=2");
  EXPECT_EQ(rain.FormulaCount(), 1u);
  EXPECT_EQ(log.Sink().Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "\"{0}\" (line 2) has no item lines"));

  FormulaRainSource empty({});
  // A source without formulas gives an empty optional and does not throw.
  EXPECT_FALSE(empty.NextText());
}

TEST(FormulaRainTest, UsesEveryShippedTier) {
  sumfire::SessionSettings::UseContent(
      std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
  // An earlier listing must not decide the count compared below.
  FormulaFilesLocator::ClearCache();
  const auto rain = FormulaRainSource::FromContent();
  EXPECT_EQ(rain.FormulaCount(),
            FormulasParser::ParseStringToFormulas(FormulaFilesLocator::LocateAll()).size());
  // The comparison above would also hold if both sides were zero.
  EXPECT_GT(rain.FormulaCount(), 20u);
}

}  // namespace
}  // namespace sumfire::formulas
