#pragma once
// Checks for formulas that parse but would misbehave in play. Errors are formulas the game
// cannot draw at all and leaves out: no item line, a template that is no expression, item
// lines none of whose draws can be answered. Warnings: a divisor that can be 0, answers that
// are not whole numbers, negative or not finite. Small item lines are checked value by value; large
// ones by their corner values and a fixed sample, so the checks are the same on every run.

#include <memory>
#include <string>
#include <vector>

#include "formulas/formula.hpp"

namespace sumfire::formulas {

struct FormulaWarning {
  int Line = -1;  // the line of the item (or of the formula), -1 when unknown
  std::string Message;
  bool Error = false;  // the game cannot draw the formula
};

struct FormulaLint {
  // Item lines with at most this many value combinations are checked exhaustively.
  static constexpr std::int64_t EXHAUSTIVE_LIMIT = 50000;
  static constexpr int SAMPLE_DRAWS = 4000;

  static std::vector<FormulaWarning> Check(const Formula& formula);
  static std::vector<FormulaWarning> Check(const std::vector<std::shared_ptr<Formula>>& formulas);
};

}  // namespace sumfire::formulas
