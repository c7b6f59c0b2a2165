/*
 * Feeds tables of formula texts to ExpressionEvaluator::Evaluate and checks the value, the integer
 * flag or the error in the result it returns. The accepted cases fix the grammar: whole-number
 * literals, parentheses, unary minus and the four operations with remainder, where division makes
 * a value real. The refused cases cover bad syntax, values out of range and nesting that is too
 * deep. The last test separates errors that other numbers could avoid from those that lie in the
 * formula itself.
 */
#include "formulas/expression_evaluator.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sumfire::formulas {
namespace {

TEST(ExpressionEvaluatorTest, ComputesTheArithmeticSubset) {
  // The flag tells whether the value stayed in integer arithmetic, not whether it is whole: "8 /
  // 2" is 4 but real, because it was divided.
  struct Case {
    const char* text;
    double value;
    bool integer;
  };
  // The remainder works on reals too: in "7 / 2 % 2" it is taken of 3.5 and gives 1.5.
  const Case cases[] = {
      {"3+4", 7, true},
      {" 3 + 4 ", 7, true},
      {"7/2", 3.5, false},
      {"8 / 2", 4, false},
      {"2+3*4", 14, true},
      {"(2+3)*4", 20, true},
      {"10-4-3", 3, true},   // left associative
      {"48/4/2", 6, false},  // left associative
      {"17 % 5", 2, true},
      {"-17 % 5", -2, true},  // truncated like integer division
      {"2*7%4", 2, true},     // same precedence, left to right
      {"-3 + 5", 2, true},
      {"--3", 3, true},
      {"-(2+3)", -5, true},
      {"2*-3", -6, true},
      {"3 - 5", -2, true},
      {"7/2*2", 7, false},  // real once divided
      {"((((1))))", 1, true},
      {"0", 0, true},
      {"1 / 3 * 3", 1, false},
      {"7 / 2 % 2", 1.5, false},
      {"9223372036854775807", 9223372036854775807.0, true},
  };
  for (const auto& c : cases) {
    const auto result = ExpressionEvaluator::Evaluate(c.text);
    ASSERT_TRUE(result.Ok()) << c.text << ": " << result.Message;
    EXPECT_DOUBLE_EQ(result.Value, c.value) << c.text;
    EXPECT_EQ(result.IsInteger, c.integer) << c.text;
  }
  EXPECT_EQ(ExpressionEvaluator::Evaluate("7/2").AsFloat(), 3.5f);
}

TEST(ExpressionEvaluatorTest, ReportsEveryFailureWithoutThrowing) {
  struct Case {
    const char* text;
    EvaluationError error;
  };
  // 9223372036854775807 is the largest signed 64-bit integer, so adding 1 overflows. Dividing by 1
  // first makes the value real, and then the error is NotFinite. The shorter such product is about
  // 7.8e56, which fits a double but not a float, and is refused as well.
  const Case cases[] = {
      {"5/0", EvaluationError::DivisionByZero},
      {"5/(3-3)", EvaluationError::DivisionByZero},
      {"0/0", EvaluationError::DivisionByZero},
      {"5%0", EvaluationError::RemainderByZero},
      {"5/2%0", EvaluationError::RemainderByZero},
      {"9223372036854775807+1", EvaluationError::Overflow},
      {"-9223372036854775807-2", EvaluationError::Overflow},
      {"4611686018427387904*2", EvaluationError::Overflow},
      {"99999999999999999999", EvaluationError::Overflow},
      {"-(-9223372036854775807-1)", EvaluationError::Overflow},
      {"9223372036854775807/1*9223372036854775807*9223372036854775807*9223372036854775807*"
       "9223372036854775807*9223372036854775807*9223372036854775807*9223372036854775807*"
       "9223372036854775807*9223372036854775807*9223372036854775807*9223372036854775807*"
       "9223372036854775807*9223372036854775807*9223372036854775807*9223372036854775807*"
       "9223372036854775807*9223372036854775807",
       EvaluationError::NotFinite},
      {"9223372036854775807/1*9223372036854775807*9223372036854775807", EvaluationError::NotFinite},
      {"", EvaluationError::Syntax},
      {"   ", EvaluationError::Syntax},
      {"3 +", EvaluationError::Syntax},
      {"(3", EvaluationError::Syntax},
      {"3)", EvaluationError::Syntax},
      {"3 4", EvaluationError::Syntax},
      {"{0} + 1", EvaluationError::Syntax},
      {"3 \u00D7 4", EvaluationError::Syntax},
      {"1.5", EvaluationError::Syntax},
      {"+3", EvaluationError::Syntax},
      {"3 ** 2", EvaluationError::Syntax},
  };
  for (const auto& c : cases) {
    const auto result = ExpressionEvaluator::Evaluate(c.text);
    // Not fatal, so one run reports all the cases that differ.
    EXPECT_EQ(result.Error, c.error) << c.text;
    EXPECT_FALSE(result.Message.empty()) << c.text;
  }
  // The remainder whose quotient does not fit is 0, not a crash.
  const auto edge = ExpressionEvaluator::Evaluate("(-9223372036854775807-1) % -1");
  ASSERT_TRUE(edge.Ok());
  EXPECT_EQ(edge.IntegerValue, 0);
}

TEST(ExpressionEvaluatorTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
  const int depth = ExpressionEvaluator::MAX_NESTING + 50;
  const std::string parens = std::string(depth, '(') + "1" + std::string(depth, ')');
  // Each minus sign in a run counts as a level just like a parenthesis, so both forms are tried.
  EXPECT_EQ(ExpressionEvaluator::Evaluate(parens).Error, EvaluationError::TooDeep);
  EXPECT_EQ(ExpressionEvaluator::Evaluate(std::string(100000, '-') + "1").Error,
            EvaluationError::TooDeep);

  // One level below the limit must still work, so the limit cannot trigger much too early.
  const int ok = ExpressionEvaluator::MAX_NESTING - 1;
  EXPECT_TRUE(
      ExpressionEvaluator::Evaluate(std::string(ok, '(') + "1" + std::string(ok, ')')).Ok());
  // Long flat chains are not nesting.
  std::string chain = "1";
  // 1 plus ten thousand ones is 10001. The length of a chain must not use up the nesting limit.
  for (int i = 0; i < 10000; ++i) chain += "+1";
  const auto result = ExpressionEvaluator::Evaluate(chain);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.IntegerValue, 10001);
}

TEST(ExpressionEvaluatorTest, OnlyValueErrorsCanBeCuredByANewDraw) {
  // With {0}/{1} the numbers 1 and 0 fail but 4 and 2 work, so drawing again can help. A syntax
  // error stays whatever numbers are filled in.
  EXPECT_TRUE(ExpressionEvaluator::DependsOnValues(EvaluationError::DivisionByZero));
  EXPECT_TRUE(ExpressionEvaluator::DependsOnValues(EvaluationError::RemainderByZero));
  EXPECT_TRUE(ExpressionEvaluator::DependsOnValues(EvaluationError::NotFinite));
  EXPECT_FALSE(ExpressionEvaluator::DependsOnValues(EvaluationError::Syntax));
  EXPECT_FALSE(ExpressionEvaluator::DependsOnValues(EvaluationError::TooDeep));
}

}  // namespace
}  // namespace sumfire::formulas
