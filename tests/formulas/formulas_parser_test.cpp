/*
 * Fixes the text format of formula files and the exact messages for bad ones. A "formula->" line
 * starts a formula and the "item->" lines after it add entries of comma-separated numbers or
 * ranges. ParseItem reads the value of one item line, while ParseStringToFormulas walks the whole
 * text and adds the line number to its errors. Later stages draw from the candidates built here,
 * so some tests also calculate the parsed formulas.
 */
#include "formulas/formulas_parser.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"

namespace sumfire::formulas {
namespace {

// The text returned on success equals none of the expected messages, so input that is wrongly
// accepted shows up as a plain mismatch. Exceptions of other types are passed on.
std::string ParseError(const std::string& text) {
  try {
    FormulasParser::ParseStringToFormulas(std::string_view(text));
  } catch (const FormulaParseError& e) {
    return e.what();
  }
  return "(parsed)";
}

TEST(FormulasParserTest, ReadsFormulasAndItemsInFileOrder) {
  const auto formulas =
      FormulasParser::ParseStringToFormulas(std::string_view("// single digit sums\n"
                                                             "formula->{0} + {1}\n"
                                                             "item->1-9,1-9\n"
                                                             "item->10,0-5\n"
                                                             "\n"
                                                             "formula->{0} * {1}\n"
                                                             "item->2-5,1-10\n"));
  ASSERT_EQ(formulas.size(), 2u);
  EXPECT_EQ(formulas[0]->FormulaFormatableString(), "{0} + {1}");
  EXPECT_EQ(formulas[0]->FormatItemsAmount(), 2);
  ASSERT_EQ(formulas[0]->ItemsAmount(), 2);
  // A single number is a group with one candidate.
  EXPECT_EQ(formulas[0]->Items()[1][0], FormulaItemValues(10));
  // Both ends of a range belong to it, so 0-5 has six candidates.
  EXPECT_EQ(formulas[0]->Items()[1][1].ItemValues(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(formulas[0]->SourceLine(), 1);
  EXPECT_EQ(formulas[0]->ItemSourceLines(), (std::vector<int>{2, 3}));
  EXPECT_EQ(formulas[1]->FormulaFormatableString(), "{0} * {1}");
  EXPECT_EQ(formulas[1]->ItemsAmount(), 1);
  EXPECT_EQ(formulas[1]->SourceLine(), 5);
}

TEST(FormulasParserTest, BadLinesGiveTheirMessageWithZeroBasedLineNumbers) {
  struct Case {
    const char* text;
    const char* message;
  };
  // One message covers a missing arrow, an empty side and a repeated arrow. Line types are matched
  // exactly, including case and spaces. A leading "-" is read as a range without a left end, so
  // negative numbers cannot be written. The range 0-2147483647 is refused because it has
  // 2147483648 values, one more than an int can count. Placeholder indexes must be below the
  // number of "{", so "{0} + {2}" fails with two.
  const Case cases[] = {
      {"formula", "Line 0 had more than 1 '->'! Aborting parse!"},
      {"formula->", "Line 0 had more than 1 '->'! Aborting parse!"},
      {"->{0}", "Line 0 had more than 1 '->'! Aborting parse!"},
      {"formula->{0}\n   ", "Line 1 had more than 1 '->'! Aborting parse!"},
      {"formula->{0}->{1}->x", "Line 0 had more than 1 '->'! Aborting parse!"},
      {"// note\n\nformula->{0}\nitem->1\nfoo->1",
       "Unknown type foo given on line 4! Aborting parse!"},
      {"formula ->{0}", "Unknown type formula  given on line 0! Aborting parse!"},
      {"Formula->{0}", "Unknown type Formula given on line 0! Aborting parse!"},
      {"item->3,4\nformula->{0}+{1}",
       "Type item given on line 0, before Type formula was used! Aborting parse!"},
      {"// c\n\n// c\nitem->1",
       "Type item given on line 3, before Type formula was used! Aborting parse!"},
      {"formula->{0}\nitem->3-1",
       "On line 1, Error Message: The range value must have a smaller value on the left of the "
       "`-`, "
       "and a larger value on the right!"},
      {"formula->{0}\n\n\nitem->3-3",
       "On line 3, Error Message: The range value must have a smaller value on the left of the "
       "`-`, "
       "and a larger value on the right!"},
      {"formula->{0}\nitem->-5",
       "On line 1, Error Message: The Range for the given item must be an integer!"},
      {"formula->{0}\nitem->5-",
       "On line 1, Error Message: The Range for the given item must be an integer!"},
      {"formula->{0}\nitem->a-5",
       "On line 1, Error Message: The Range for the given item must be an integer!"},
      {"formula->{0}\nitem->1-99999999999",
       "On line 1, Error Message: The Range for the given item must be an integer!"},
      {"formula->{0}\nitem->0-2147483647",
       "On line 1, Error Message: The Range for the given item must be an integer!"},
      {"formula->{0}\nitem->1-2-3",
       "On line 1, Error Message: Input string was not in a correct format."},
      {"formula->{0}\nitem->x",
       "On line 1, Error Message: Input string was not in a correct format."},
      {"formula->{0}\nitem-> ",
       "On line 1, Error Message: Input string was not in a correct format."},
      {"formula->{0}\nitem->1 2",
       "On line 1, Error Message: Input string was not in a correct format."},
      {"formula->{0}\nitem->99999999999",
       "On line 1, Error Message: Value was either too large or too small for an Int32."},
      {"formula->{0}+{1}+{2}\nitem->1,2",
       "On line 1, Error Message: This formula only accepts items with 3 integers, 2 were given"},
      {"formula->{0}\nitem->1,2",
       "On line 1, Error Message: This formula only accepts items with 1 integers, 2 were given"},
      {"formula->{1}",
       "On line 0, Error Message: The formula uses placeholder {1} but only has 1 placeholders "
       "(counted by '{')!"},
      {"formula->{0} + {2}",
       "On line 0, Error Message: The formula uses placeholder {2} but only has 2 placeholders "
       "(counted by '{')!"},
      {"// c\nformula->{0 + 1",
       "On line 1, Error Message: The formula is not a valid template: Input string was not in a "
       "correct format."},
      {"formula->{0}\r\nitem->1\r\n\r\nitem->2-1",
       "On line 3, Error Message: The range value must have a smaller value on the left of the "
       "`-`, "
       "and a larger value on the right!"},
      {"formula->{0}\ritem->1\r\ritem->2-1",
       "On line 3, Error Message: The range value must have a smaller value on the left of the "
       "`-`, "
       "and a larger value on the right!"},
      {"formula->{0}\n\r\nitem->2-1",
       "On line 2, Error Message: The range value must have a smaller value on the left of the "
       "`-`, "
       "and a larger value on the right!"},
  };
  // Whole messages are compared, so any change of wording or line number shows here.
  for (const auto& c : cases) EXPECT_EQ(ParseError(c.text), c.message) << c.text;
}

TEST(FormulasParserTest, ItemGroupsRangesAndBlanks) {
  struct Case {
    const char* value;
    std::vector<std::vector<std::int32_t>> groups;
  };
  // Empty parts between commas are dropped, so "1,,2" gives two groups and "," gives none, which
  // suits a formula without placeholders. Blanks around numbers and around the dash are ignored,
  // and leading zeros do not change the value.
  const Case cases[] = {
      {"1-3", {{1, 2, 3}}},
      {"1,,2", {{1}, {2}}},
      {",1,2,", {{1}, {2}}},
      {" 4 , 5 - 7 ", {{4}, {5, 6, 7}}},
      {"\t0-1\t", {{0, 1}}},
      {"007", {{7}}},
      {",", {}},
  };
  for (const auto& c : cases) {
    const auto groups = FormulasParser::ParseItem(c.value);
    // Must stop the test on a mismatch, because the loop below uses the parsed count to index the
    // expected groups.
    ASSERT_EQ(groups.size(), c.groups.size()) << c.value;
    for (std::size_t i = 0; i < groups.size(); ++i)
      EXPECT_EQ(groups[i].ItemValues(), c.groups[i]) << c.value;
  }
  // Inner messages are not yet wrapped with a line number.
  try {
    FormulasParser::ParseItem("9-2");
    FAIL();
  } catch (const FormulaParseError& e) {
    EXPECT_EQ(std::string(e.what()), FormulasParser::MSG_RANGE_ORDER);
  }
}

TEST(FormulasParserTest, HugeRangesKeepTheirBounds) {
  // Ranges are stored as two bounds. Writing out two billion ints would take about 8 GB.
  const auto groups = FormulasParser::ParseItem("1-2000000000,0-2147483646");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_TRUE(groups[0].IsRange());
  EXPECT_EQ(groups[0].Count(), 2000000000);
  EXPECT_EQ(groups[0].At(0), 1);
  // The value is the lower bound plus the index: 1 + 1999999999 = 2000000000. Index 2000000000
  // equals the count and is out of range.
  EXPECT_EQ(groups[0].At(1999999999), 2000000000);
  // The largest count that fits an int: 0 to 2147483646 is 2147483647 values.
  EXPECT_EQ(groups[1].Count(), 2147483647);
  EXPECT_EQ(groups[1].Max(), 2147483646);
  EXPECT_TRUE(groups[0].Contains(1234567));
  EXPECT_FALSE(groups[0].Contains(0));
  EXPECT_THROW(groups[0].At(2000000000), std::out_of_range);

  auto formula =
      FormulasParser::ParseStringToFormulas(std::string_view("formula->{0}\nitem->1-2000000000"));
  ASSERT_EQ(formula.size(), 1u);
  formula[0]->SetRandomSeed(3);
  for (int i = 0; i < 100; ++i) {
    const auto result = formula[0]->CalculateFormula();
    ASSERT_GE(result.Items()[0], 1);
    ASSERT_LE(result.Items()[0], 2000000000);
    // Compares the text and not the answer, because a float holds whole numbers exactly only up to
    // 16777216.
    EXPECT_EQ(result.FinalFormulaString, std::to_string(result.Items()[0]));
  }
}

TEST(FormulasParserTest, FormulasWithoutItemLinesAreSkippedWithAWarning) {
  engine::ScopedLogCapture log(true);
  const std::string_view text =
      "formula->{0} + 1\nformula->{0} * 2\nitem->3\n// last\nformula->{0} - 1\n";
  const auto formulas = FormulasParser::ParseStringToFormulas(text, "Formulas/Easy/f");
  ASSERT_EQ(formulas.size(), 1u);
  EXPECT_EQ(formulas[0]->CalculateFormula().Answer, 6.0f);
  EXPECT_EQ(formulas[0]->SourceName(), "Formulas/Easy/f");
  EXPECT_EQ(log->Count(engine::LogLevel::Warning), 2u);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                            "\"{0} + 1\" (Formulas/Easy/f, line 0) has no item lines"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "(Formulas/Easy/f, line 4)"));

  // A caller that reports them itself gets them instead of the log lines.
  log.Sink().Clear();
  std::vector<std::shared_ptr<Formula>> skipped;
  // The skipped formulas are handed over as objects with their line numbers, so the caller can
  // word its own report.
  EXPECT_EQ(FormulasParser::ParseStringToFormulas(text, {}, &skipped).size(), 1u);
  ASSERT_EQ(skipped.size(), 2u);
  EXPECT_EQ(skipped[1]->SourceLine(), 4);
  EXPECT_EQ(log->Count(engine::LogLevel::Warning), 0u);
}

TEST(FormulasParserTest, KeptRulesOfTheFormat) {
  // The placeholder count is the number of "{", whatever the template does with them.
  const auto formulas = FormulasParser::ParseStringToFormulas(
      std::string_view("formula->{0} + {0}\nitem->2,9\nformula->12 / 4\nitem->,"));
  ASSERT_EQ(formulas.size(), 2u);
  EXPECT_EQ(formulas[0]->FormatItemsAmount(), 2);
  EXPECT_EQ(formulas[1]->FormatItemsAmount(), 0);
  EXPECT_EQ(formulas[1]->ItemsAmount(), 1);

  // Comments only at the very start of a line.
  EXPECT_EQ(ParseError(" // indented"), "Line 0 had more than 1 '->'! Aborting parse!");
  // A byte order mark is not part of the first line.
  EXPECT_EQ(FormulasParser::ParseStringToFormulas(std::string_view("\xEF\xBB\xBF"
                                                                   "formula->{0}\nitem->1"))
                .size(),
            1u);
  // Several files concatenate in order.
  const auto all = FormulasParser::ParseStringToFormulas(
      std::vector<std::string>{"formula->1+{0}\nitem->1", "", "formula->2+{0}\nitem->2"});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->FormulaFormatableString(), "1+{0}");
  EXPECT_EQ(all[1]->FormulaFormatableString(), "2+{0}");
}

}  // namespace
}  // namespace sumfire::formulas
