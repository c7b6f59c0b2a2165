/*
 * Checks how a single formula turns its template and item entries into a question with an answer.
 * CalculateFormula draws an entry, draws one number per placeholder, fills the template and
 * evaluates it. A draw that divides by zero is thrown away and repeated, and a formula that cannot
 * give a valid question ends in FormulaContentError. Most tests replay the draws on a SeededRandom
 * with the same seed, so the number and order of draws are part of what is fixed here.
 */
#include "formulas/formula.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "formulas/formulas_parser.hpp"

namespace sumfire::formulas {
namespace {

// Replaces each formula's clock seed, so the draws can be repeated. All formulas get the same
// seed, but each keeps a generator of its own.
std::vector<std::shared_ptr<Formula>> Parse(const char* text, std::int32_t seed) {
  auto formulas = FormulasParser::ParseStringToFormulas(std::string_view(text));
  for (auto& formula : formulas) formula->SetRandomSeed(seed);
  return formulas;
}

TEST(FormulaTest, ComputesTheFinalStringAnswerAndItems) {
  struct Case {
    const char* file;
    const char* finalString;
    float answer;
    std::vector<std::int32_t> items;
    const char* human;
  };
  // Each placeholder has one candidate, so the results do not depend on the seed. Division is not
  // whole-number division: 7/2 gives 3.5. In the fifth case {0} is 3 and {1} is 5, so (5 - 3) * 3
  // / 2 gives 3. The human version swaps only "*" and "/" for their signs and leaves "%", "-" and
  // the spacing alone.
  const Case cases[] = {
      {"formula->{0}+{1}\nitem->3,4", "3+4", 7.0f, {3, 4}, "3+4"},
      {"formula->{0}/{1}\nitem->7,2", "7/2", 3.5f, {7, 2}, "7\u00F72"},
      {"formula->{0}*{1}\nitem->6,3", "6*3", 18.0f, {6, 3}, "6\u00D73"},
      {"formula->{0}/{1}\nitem->8,2", "8/2", 4.0f, {8, 2}, "8\u00F72"},
      {"formula->({1} - {0}) * 3 / 2\nitem->3,5",
       "(5 - 3) * 3 / 2",
       3.0f,
       {3, 5},
       "(5 - 3) \u00D7 3 \u00F7 2"},
      {"formula->12 % 5\nitem->,", "12 % 5", 2.0f, {}, "12 % 5"},
      {"formula->{0} - {1}\nitem->3,5", "3 - 5", -2.0f, {3, 5}, "3 - 5"},
  };
  for (const auto& c : cases) {
    auto formulas = Parse(c.file, 1);
    ASSERT_EQ(formulas.size(), 1u) << c.file;
    const FormulaCalcResult result = formulas[0]->CalculateFormula();
    EXPECT_EQ(result.FinalFormulaString, c.finalString) << c.file;
    EXPECT_EQ(result.Answer, c.answer) << c.file;
    EXPECT_EQ(result.Items(), c.items) << c.file;
    EXPECT_EQ(result.GetHumanVersionFinalFormulaString(), c.human) << c.file;
    EXPECT_EQ(result.SourceFormula, formulas[0]) << c.file;
  }
}

TEST(FormulaTest, DrawsFollowTheDocumentedOrder) {
  // One entry index, then one candidate index per placeholder in order, nothing else.
  auto formula = Parse("formula->{0} + {1} + {2}\nitem->1-9,10-20,5\nitem->30-40,7,100-199", 77)[0];
  SeededRandom reference(77);
  for (int i = 0; i < 200; ++i) {
    const auto result = formula->CalculateFormula();
    const auto& entry = formula->Items()[static_cast<std::size_t>(reference.Next(0, 2))];
    std::vector<std::int32_t> expected;
    // Groups with one candidate, such as 5 and 7, are drawn for as well and not read directly, so
    // the sequence does not depend on how many candidates a group has.
    for (const auto& group : entry) expected.push_back(group.At(reference.Next(0, group.Count())));
    ASSERT_EQ(result.Items(), expected) << "draw " << i;
    ASSERT_EQ(result.Answer, static_cast<float>(expected[0] + expected[1] + expected[2]));
  }
}

TEST(FormulaTest, EqualSeedsGiveEqualSequencesAndReseedingRestarts) {
  const char* file =
      "formula->{0} * {1}\nitem->2-9,2-9\nitem->10,1-10\nformula->{0}-{1}\nitem->50-99,1-49";
  auto a = Parse(file, 123);
  auto b = Parse(file, 123);
  std::vector<std::string> first;
  for (int i = 0; i < 50; ++i) {
    // Switches between the two formulas, taking the second on every third step, to show that their
    // generators do not disturb each other.
    const auto& formula = i % 3 == 0 ? 1 : 0;
    const auto x = a[static_cast<std::size_t>(formula)]->CalculateFormula();
    const auto y = b[static_cast<std::size_t>(formula)]->CalculateFormula();
    ASSERT_EQ(x.FinalFormulaString, y.FinalFormulaString);
    ASSERT_EQ(x.Answer, y.Answer);
    if (formula == 0) first.push_back(x.FinalFormulaString);
  }
  a[0]->SetRandomSeed(123);
  // Formula 0 repeats its first five questions after reseeding, although formula 1 was drawn in
  // between and was not reseeded.
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(a[0]->CalculateFormula().FinalFormulaString, first[i]);
  // A freshly made formula uses a clock seed of its own (the engine's seed source).
  auto fresh = Formula::Create("{0}", 1);
  ASSERT_TRUE(fresh->AddItem({FormulaItemValues(4)}));
  EXPECT_EQ(fresh->CalculateFormula().Answer, 4.0f);
  // An entry needs one group per placeholder. This one has none for "{0}", so it is refused and
  // the count stays at 1.
  EXPECT_FALSE(fresh->AddItem({}));
  EXPECT_EQ(fresh->ItemsAmount(), 1);
  // A negative placeholder count is kept as 0.
  EXPECT_EQ(Formula::Create("x", -3)->FormatItemsAmount(), 0);
}

TEST(FormulaTest, DivisionByZeroIsDrawnAgainAndNeverHandedOut) {
  engine::ScopedLogCapture log(true);
  // The divisor can be 0, 1 or 2, so 300 rounds meet many zero divisors, for both division and
  // remainder.
  for (const char* file :
       {"formula->{0} / {1}\nitem->1-9,0-2", "formula->{0} % {1}\nitem->1-9,0-2"}) {
    auto formula = Parse(file, 9)[0];
    for (int i = 0; i < 300; ++i) {
      const auto result = formula->CalculateFormula();
      ASSERT_TRUE(std::isfinite(result.Answer)) << file << " " << result.FinalFormulaString;
      ASSERT_NE(result.Items()[1], 0) << file;
    }
  }
  // An entry that always divides by zero is skipped in favour of the one that does not.
  auto formula = Parse("formula->{0} / ({1} - {2})\nitem->1-9,4,4\nitem->5,3,1", 9)[0];
  for (int i = 0; i < 100; ++i) {
    const auto result = formula->CalculateFormula();
    ASSERT_TRUE(std::isfinite(result.Answer));
    ASSERT_EQ(result.Items(), (std::vector<std::int32_t>{5, 3, 1})) << result.FinalFormulaString;
  }
  EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "drawing the question again"));
}

TEST(FormulaTest, ValidDrawsAreUntouchedByTheGuard) {
  // A formula whose only bad candidate is 0: every question handed out is exactly the next
  // draw the generator gives after skipping the failed ones, so a formula without bad
  // candidates gives the plain sequence.
  engine::ScopedLogCapture log(true);
  auto guarded = Parse("formula->{0} / {1}\nitem->1-9,0-3", 5)[0];
  SeededRandom reference(5);
  for (int i = 0; i < 200; ++i) {
    std::int32_t a = 0, b = 0;
    // A failed draw is repeated as a whole, entry and both numbers, not just the divisor. The
    // entry is drawn even though there is only one; leaving any of these out would put the
    // reference out of step.
    do {
      reference.Next(0, 1);
      a = 1 + reference.Next(0, 9);
      b = reference.Next(0, 4);
    } while (b == 0);
    const auto result = guarded->CalculateFormula();
    ASSERT_EQ(result.Items(), (std::vector<std::int32_t>{a, b}));
    // The quotient is worked out in double and then narrowed, which an exact comparison of floats
    // relies on.
    ASSERT_EQ(result.Answer, static_cast<float>(static_cast<double>(a) / b));
  }
}

TEST(FormulaTest, HopelessFormulasAreContentErrorsNamingTheFormula) {
  engine::ScopedLogCapture log(true);
  struct Case {
    const char* file;
    const char* mentions;
  };
  // The product of the two large constants is about 10^22, beyond a 64-bit integer, and counts as
  // a content error. "{{0}}" gets past the parser because two "{" count as two placeholders
  // matching "1,2"; it fails only when calculated.
  const Case cases[] = {
      {"formula->{0} / {1}\nitem->5,0", "\"{0} / {1}\" (line 0)"},
      {"// c\nformula->{0} % 0\nitem->1-5", "\"{0} % 0\" (line 1)"},
      {"formula->{0} * 99999999999 * 99999999999\nitem->1-3", "99999999999"},
      {"formula->{0} plus {1}\nitem->1,2", "not a valid expression"},
      {"formula->{{0}}\nitem->1,2", "not a valid expression"},
  };
  for (const auto& c : cases) {
    auto formula = Parse(c.file, 1)[0];
    try {
      formula->CalculateFormula();
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.file;
    } catch (const FormulaContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
  // Item entries added by code are checked too: no candidates at all is an index error.
  auto formula = Formula::Create("{0}", 1);
  // The entry has the right number of groups, one, but that group is empty, so the failure comes
  // only when a number is drawn.
  formula->AddItem({FormulaItemValues(std::vector<std::int32_t>{})});
  EXPECT_THROW(formula->CalculateFormula(), std::out_of_range);
}

TEST(FormulaTest, ResultsOutliveTheirFormula) {
  FormulaCalcResult result;
  {
    auto formula = Parse("formula->{0} + 1\nitem->41", 1)[0];
    // The result holds shared ownership of its formula, so the formula stays alive after the local
    // pointer is gone.
    result = formula->CalculateFormula();
  }
  const FormulaCalcResult copy = result;
  ASSERT_TRUE(copy.SourceFormula);
  EXPECT_EQ(copy.SourceFormula->FormulaFormatableString(), "{0} + 1");
  EXPECT_EQ(copy.FormulaItems, result.FormulaItems);  // copies share the values
  EXPECT_EQ(copy.Answer, 42.0f);
  // A default result holds no values, and reading its items still gives an empty list.
  EXPECT_TRUE(FormulaCalcResult{}.Items().empty());
}

}  // namespace
}  // namespace sumfire::formulas
