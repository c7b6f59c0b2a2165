#pragma once
// Evaluates the arithmetic of a computed formula: integer literals, unary minus, two-operand
// "+", "-", "*", "/", "%" and parentheses, with multiplicative operators before additive ones
// and left associativity. "+", "-", "*" and "%" stay integral (64-bit, checked for overflow)
// while both operands are integers; "/" is always real division (7/2 gives 3.5), and once a
// value is real every later operation on it is real. "%" truncates towards zero like integer
// division does (real "%" is fmod).
//
// Nothing here throws for bad input and nothing is undefined behaviour: division or remainder
// by zero, integer overflow, a result that is not finite and malformed text are all reported
// through the result.

#include <cstdint>
#include <string>
#include <string_view>

namespace sumfire::formulas {

enum class EvaluationError {
  None,
  Syntax,           // the text is not an expression of the accepted form
  TooDeep,          // parentheses or unary minus nested beyond MAX_NESTING
  DivisionByZero,   // "/" by zero
  RemainderByZero,  // "%" by zero
  Overflow,         // an integer operation or literal beyond 64 bits
  NotFinite,        // a real result that is infinite or not a number
};

struct EvaluationResult {
  EvaluationError Error = EvaluationError::None;
  // The value when Error is None.
  double Value = 0.0;
  // True when the value came out of integer arithmetic only.
  bool IsInteger = false;
  std::int64_t IntegerValue = 0;
  // A readable reason when Error is not None.
  std::string Message;

  bool Ok() const { return Error == EvaluationError::None; }
  // The value as the 32-bit float answer of a question (rounded once, from the exact value).
  float AsFloat() const;
};

class ExpressionEvaluator {
 public:
  static constexpr int MAX_NESTING = 200;
  static EvaluationResult Evaluate(std::string_view expression);
  // True for the errors that depend on the drawn values (a new draw may avoid them); false
  // for errors of the template itself.
  static bool DependsOnValues(EvaluationError error);
};

}  // namespace sumfire::formulas
