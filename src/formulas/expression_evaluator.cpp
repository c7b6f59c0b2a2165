/*
 * Evaluates integer arithmetic with + - * / %, unary minus and brackets in a single pass over the
 * text. Evaluate runs a Parser whose methods call each other from the loosest binding to the
 * tightest: expression, term, unary, primary, and back to expression inside a bracket. Values stay
 * 64-bit integers until a division makes them real. The first failure is stored in `_failure`, and
 * each caller passes the false result up unchanged.
 */
#include "formulas/expression_evaluator.hpp"

#include <cmath>
#include <limits>

namespace sumfire::formulas {
namespace {

// `isInteger` tells which of the two values counts; the factories set the other to 0. AsReal may
// round integers beyond 2^53.
struct Number {
  bool isInteger = true;
  std::int64_t integer = 0;
  double real = 0.0;

  double AsReal() const { return isInteger ? static_cast<double>(integer) : real; }
  static Number Integer(std::int64_t v) { return Number{true, v, 0.0}; }
  static Number Real(double v) { return Number{false, 0, v}; }
};

struct Failure {
  EvaluationError error;
  std::string message;
};

class Parser {
 public:
  explicit Parser(std::string_view text) : _text(text) {}

  bool Run(Number& out) {
    SkipBlanks();
    if (!ParseExpression(out, 0)) return false;
    SkipBlanks();
    // Catches text left over after a complete expression: "2 3" stops after the 2 and reports '3'
    // at position 2.
    if (_pos != _text.size()) return Fail(EvaluationError::Syntax, UnexpectedHere());
    return true;
  }

  const Failure& GetFailure() const { return _failure; }

 private:
  bool ParseExpression(Number& out, int depth) {
    if (!ParseTerm(out, depth)) return false;
    for (;;) {
      SkipBlanks();
      if (_pos >= _text.size()) return true;
      const char op = _text[_pos];
      // Any other character ends the expression without an error; the caller decides whether it is
      // a fitting ')' or out of place.
      if (op != '+' && op != '-') return true;
      ++_pos;
      Number right;
      if (!ParseTerm(right, depth)) return false;
      // Folding into `out` at once makes operators group from the left: 10-4-3 becomes 6, then 3.
      if (!Apply(op, out, right)) return false;
    }
  }

  // Takes in a whole run of * / % before ParseExpression applies its own operator, so 2+3*4 adds
  // 12 to 2 and gives 14.
  bool ParseTerm(Number& out, int depth) {
    if (!ParseUnary(out, depth)) return false;
    for (;;) {
      SkipBlanks();
      if (_pos >= _text.size()) return true;
      const char op = _text[_pos];
      if (op != '*' && op != '/' && op != '%') return true;
      ++_pos;
      Number right;
      if (!ParseUnary(right, depth)) return false;
      if (!Apply(op, out, right)) return false;
    }
  }

  bool ParseUnary(Number& out, int depth) {
    // Each minus sign and each bracket adds one to the depth, and both lead back here, so this one
    // test bounds the recursion and the stack it uses.
    if (depth > ExpressionEvaluator::MAX_NESTING)
      return Fail(EvaluationError::TooDeep, "The expression is nested too deeply");
    SkipBlanks();
    if (_pos < _text.size() && _text[_pos] == '-') {
      ++_pos;
      Number inner;
      // The minus takes only the next unary, so it binds tighter than the binary operators: -7%3
      // is (-7)%3, which is -1. The recursion also accepts "--5" and, after an operator, "3*-2".
      if (!ParseUnary(inner, depth + 1)) return false;
      return Negate(inner, out);
    }
    return ParsePrimary(out, depth);
  }

  bool ParsePrimary(Number& out, int depth) {
    SkipBlanks();
    if (_pos >= _text.size())
      return Fail(EvaluationError::Syntax, "The expression ends where a number was expected");
    const char c = _text[_pos];
    if (c == '(') {
      ++_pos;
      if (!ParseExpression(out, depth + 1)) return false;
      SkipBlanks();
      if (_pos >= _text.size() || _text[_pos] != ')')
        return Fail(EvaluationError::Syntax, "A '(' is not closed");
      ++_pos;
      return true;
    }
    if (c >= '0' && c <= '9') {
      // Only digits are read, so "1.5" yields 1 and then fails on the '.'. The sign is applied
      // later, so the largest literal is 9223372036854775807 even behind a minus.
      std::int64_t value = 0;
      while (_pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9') {
        const int digit = _text[_pos] - '0';
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, digit, &value))
          return Fail(EvaluationError::Overflow, "A number in the expression is too large");
        ++_pos;
      }
      out = Number::Integer(value);
      return true;
    }
    return Fail(EvaluationError::Syntax, UnexpectedHere());
  }

  bool Negate(const Number& in, Number& out) {
    if (!in.isInteger) {
      out = Number::Real(-in.real);
      return true;
    }
    // The lowest value has no positive counterpart in 64 bits; -(-9223372036854775807-1) gets
    // here.
    if (in.integer == std::numeric_limits<std::int64_t>::min())
      return Fail(EvaluationError::Overflow, "Integer overflow");
    out = Number::Integer(-in.integer);
    return true;
  }

  bool Apply(char op, Number& left, const Number& right) {
    if (op == '/') {
      const double divisor = right.AsReal();
      if (divisor == 0.0) return Fail(EvaluationError::DivisionByZero, "Division by zero");
      // Division gives a real even when it comes out even: 6/3 is 2.0 and 7/2 is 3.5, and whatever
      // is computed from it stays real.
      return Real(left, left.AsReal() / divisor);
    }
    if (left.isInteger && right.isInteger) {
      // The builtins report overflow, where plain signed arithmetic would be undefined behaviour.
      std::int64_t result = 0;
      bool overflow = false;
      switch (op) {
        case '+':
          overflow = __builtin_add_overflow(left.integer, right.integer, &result);
          break;
        case '-':
          overflow = __builtin_sub_overflow(left.integer, right.integer, &result);
          break;
        case '*':
          overflow = __builtin_mul_overflow(left.integer, right.integer, &result);
          break;
        default:  // '%'
          if (right.integer == 0)
            return Fail(EvaluationError::RemainderByZero, "Remainder by zero");
          // The only quotient that does not fit: its remainder is 0.
          result = right.integer == -1 ? 0 : left.integer % right.integer;
          break;
      }
      if (overflow) return Fail(EvaluationError::Overflow, "Integer overflow");
      left = Number::Integer(result);
      return true;
    }
    // At least one side is real here, so the other is converted: 7/2+1 gives 4.5, and (7/2)%2
    // gives 1.5.
    const double a = left.AsReal();
    const double b = right.AsReal();
    switch (op) {
      case '+':
        return Real(left, a + b);
      case '-':
        return Real(left, a - b);
      case '*':
        return Real(left, a * b);
      default:  // '%'
        if (b == 0.0) return Fail(EvaluationError::RemainderByZero, "Remainder by zero");
        return Real(left, std::fmod(a, b));
    }
  }

  // Real results of Apply pass through here, so an infinity or NaN stops the evaluation before a
  // later operator can use it.
  bool Real(Number& out, double value) {
    if (!std::isfinite(value)) return Fail(EvaluationError::NotFinite, "The result is not finite");
    out = Number::Real(value);
    return true;
  }

  void SkipBlanks() {
    while (_pos < _text.size() && (_text[_pos] == ' ' || _text[_pos] == '\t')) ++_pos;
  }

  std::string UnexpectedHere() const {
    if (_pos >= _text.size()) return "The expression ends unexpectedly";
    const auto c = static_cast<unsigned char>(_text[_pos]);
    // Bytes outside printable ASCII are shown as '?', which keeps part of a multi-byte character
    // out of the message. The position counts bytes from 0.
    std::string shown = (c >= 0x20 && c < 0x7F) ? std::string(1, static_cast<char>(c)) : "?";
    return "Unexpected '" + shown + "' at position " + std::to_string(_pos);
  }

  // Returns false so that a caller can record the error and leave in one statement.
  bool Fail(EvaluationError error, std::string message) {
    _failure = Failure{error, std::move(message)};
    return false;
  }

  // A view, not a copy: the text must outlive the parser, as it does within Evaluate.
  std::string_view _text;
  std::size_t _pos = 0;
  Failure _failure{EvaluationError::None, {}};
};

}  // namespace

float EvaluationResult::AsFloat() const {
  return IsInteger ? static_cast<float>(IntegerValue) : static_cast<float>(Value);
}

EvaluationResult ExpressionEvaluator::Evaluate(std::string_view expression) {
  EvaluationResult result;
  Parser parser(expression);
  Number value;
  if (!parser.Run(value)) {
    result.Error = parser.GetFailure().error;
    result.Message = parser.GetFailure().message;
    return result;
  }
  result.IsInteger = value.isInteger;
  result.IntegerValue = value.integer;
  result.Value = value.AsReal();
  // Only a real can fail this test, as any 64-bit integer lies within float range; a product near
  // 1e39 would. The computed value stays in the result beside the error.
  if (!std::isfinite(result.AsFloat())) {
    result.Error = EvaluationError::NotFinite;
    result.Message = "The result does not fit a 32-bit float";
  }
  return result;
}

// Separates errors that other numbers in the same expression could avoid, such as 1/(2-2), from
// faults in its form, such as an unclosed bracket or too deep nesting.
bool ExpressionEvaluator::DependsOnValues(EvaluationError error) {
  switch (error) {
    case EvaluationError::DivisionByZero:
    case EvaluationError::RemainderByZero:
    case EvaluationError::Overflow:
    case EvaluationError::NotFinite:
      return true;
    default:
      return false;
  }
}

}  // namespace sumfire::formulas
