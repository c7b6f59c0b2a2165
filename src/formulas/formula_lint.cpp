/*
 * Tries out each formula's draws ahead of play and reports what could go wrong. Check first
 * rejects formulas without entries or with an unusable template, then walks the entries:
 * CheckEntry chooses value combinations, Judge fills in and evaluates each one, and Findings keeps
 * the first example of each problem. Check finally turns the findings into messages carrying the
 * entry's line. The formula is only read and its own generator is not advanced, so linting does
 * not change later questions.
 */
#include "formulas/formula_lint.hpp"

#include <cmath>
#include <optional>
#include <set>

#include "engine/core/format.hpp"
#include "formulas/expression_evaluator.hpp"

namespace sumfire::formulas {
namespace {

// Placeholders written right after "/" or "%" ("{0} / {1}" divides by placeholder 1).
std::set<std::size_t> DirectDivisors(const std::string& text) {
  // This is a plain text scan, so only a bare placeholder counts. In "{0} / ({1} - 1)" the
  // character after "/" is a parenthesis and nothing is recorded; such divisors show up only when
  // Judge evaluates values.
  std::set<std::size_t> divisors;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '/' && text[i] != '%') continue;
    std::size_t j = i + 1;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    if (j >= text.size() || text[j] != '{') continue;
    std::size_t k = j + 1;
    std::size_t index = 0;
    bool digits = false;
    // The bound on index stops the number from growing without limit. A longer number leaves the
    // loop at a digit instead of "}", so it is not recorded.
    while (k < text.size() && text[k] >= '0' && text[k] <= '9' && index < 100000) {
      index = index * 10 + static_cast<std::size_t>(text[k] - '0');
      digits = true;
      ++k;
    }
    if (digits && k < text.size() && text[k] == '}') divisors.insert(index);
  }
  return divisors;
}

// FormatArgs throws FormatError for a template it cannot fill. Check makes one trial call inside a
// try block before any entry is judged, with as many values as each entry has.
std::string Fill(const Formula& formula, const std::vector<std::int32_t>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (auto v : values) texts.push_back(std::to_string(v));
  return engine::FormatArgs(formula.FormulaFormatableString(), texts);
}

// One instance covers one entry. Each optional keeps the first example found, so an entry gives at
// most one message per kind however many combinations fail.
struct Findings {
  bool answered = false;
  std::optional<std::string> divisionByZero;
  std::optional<std::string> notFinite;
  std::optional<std::string> notWhole;
  std::optional<std::string> negative;
  std::optional<std::string> inexact;
};

// Above 2^24 a 32-bit float answer no longer holds every whole number.
constexpr float LARGEST_EXACT_ANSWER = 16777216.0f;

void Judge(const Formula& formula, const std::vector<std::int32_t>& values, Findings& findings) {
  const std::string text = Fill(formula, values);
  const EvaluationResult result = ExpressionEvaluator::Evaluate(text);
  if (!result.Ok()) {
    // Both kinds of zero divisor share one slot; every other failure, integer overflow included,
    // goes to notFinite.
    auto& slot = (result.Error == EvaluationError::DivisionByZero ||
                  result.Error == EvaluationError::RemainderByZero)
                     ? findings.divisionByZero
                     : findings.notFinite;
    if (!slot) slot = "\"" + text + "\" (" + result.Message + ")";
    return;
  }
  // Set only once an evaluation succeeded. Check uses it to tell entries with some usable draw
  // from those with none.
  findings.answered = true;
  const float answer = result.AsFloat();
  // The tests work on the rounded float that a question would carry, and they are independent: -1
  // / 2 gives -0.5, which fills both notWhole and negative.
  if (std::floor(answer) != answer && !findings.notWhole)
    findings.notWhole = "\"" + text + "\" = " + engine::ToText(answer);
  if (answer < 0 && !findings.negative)
    findings.negative = "\"" + text + "\" = " + engine::ToText(answer);
  if (std::fabs(answer) > LARGEST_EXACT_ANSWER && !findings.inexact)
    findings.inexact = "\"" + text + "\" = " + engine::ToText(answer);
}

// Judges all combinations of a small entry, or corners plus random samples of a large one.
// Findings from a large entry are therefore examples and not a complete search.
void CheckEntry(const Formula& formula, const std::vector<FormulaItemValues>& entry,
                Findings& findings) {
  std::int64_t combinations = 1;
  for (const auto& group : entry) {
    // A group without candidates leaves nothing to combine, so the entry stays unanswered.
    if (group.Count() == 0) return;
    combinations *= group.Count();
    // Stopping here also prevents overflow: the product was at most 50000 before being multiplied
    // by a 32-bit count, which fits easily in 64 bits.
    if (combinations > FormulaLint::EXHAUSTIVE_LIMIT) break;
  }
  std::vector<std::int32_t> values(entry.size());
  if (combinations <= FormulaLint::EXHAUSTIVE_LIMIT) {
    std::vector<std::int32_t> position(entry.size(), 0);
    // Counts through the positions like an odometer with the first group fastest. Groups of 2 and
    // 3 candidates give (0,0), (1,0), (0,1), (1,1), (0,2), (1,2); then every position wraps to 0,
    // i reaches the group count and the walk ends. An entry with no groups is judged exactly once.
    for (;;) {
      for (std::size_t i = 0; i < entry.size(); ++i) values[i] = entry[i].At(position[i]);
      Judge(formula, values, findings);
      std::size_t i = 0;
      while (i < entry.size() && ++position[i] == entry[i].Count()) position[i++] = 0;
      if (i == entry.size()) return;
    }
  }
  // Corners: every group at its smallest or largest candidate (up to 2^12 of them).
  if (entry.size() <= 12) {
    // Bit i of mask selects the largest candidate for group i, otherwise the smallest. With two
    // groups, mask 1 means group 0 at its maximum and group 1 at its minimum.
    for (std::uint32_t mask = 0; mask < (1u << entry.size()); ++mask) {
      for (std::size_t i = 0; i < entry.size(); ++i)
        values[i] = (mask >> i) & 1u ? entry[i].Max() : entry[i].Min();
      Judge(formula, values, findings);
    }
  }
  // The generator is created anew with a fixed seed for each entry, so an entry's samples do not
  // depend on the entries before it.
  SeededRandom random(0);
  for (int draw = 0; draw < FormulaLint::SAMPLE_DRAWS; ++draw) {
    for (std::size_t i = 0; i < entry.size(); ++i)
      values[i] = entry[i].At(random.Next(0, entry[i].Count()));
    Judge(formula, values, findings);
  }
}

}  // namespace

std::vector<FormulaWarning> FormulaLint::Check(const Formula& formula) {
  std::vector<FormulaWarning> warnings;
  const std::string name = formula.Describe();
  if (formula.ItemsAmount() == 0) {
    warnings.push_back(
        {formula.SourceLine(), "The " + name + " has no item lines; the game skips it.", true});
    return warnings;
  }

  // The template itself, with every placeholder at 1.
  try {
    const std::vector<std::int32_t> ones(static_cast<std::size_t>(formula.FormatItemsAmount()), 1);
    const auto result = ExpressionEvaluator::Evaluate(Fill(formula, ones));
    // Failures that depend on the values are ignored here, because 1 may simply be an unlucky
    // choice: "{0} / ({1} - 1)" becomes 1 / 0 although other values work.
    if (!result.Ok() && !ExpressionEvaluator::DependsOnValues(result.Error)) {
      warnings.push_back({formula.SourceLine(),
                          "The " + name + " is not a valid expression: " + result.Message +
                              "; the game leaves it out.",
                          true});
      return warnings;
    }
  } catch (const engine::FormatError& e) {
    warnings.push_back(
        {formula.SourceLine(),
         "The " + name + " cannot be filled in: " + e.what() + "; the game leaves it out.", true});
    return warnings;
  }

  const auto divisors = DirectDivisors(formula.FormulaFormatableString());
  bool anyAnswered = false;
  for (std::size_t e = 0; e < formula.Items().size(); ++e) {
    const auto& entry = formula.Items()[e];
    const int line = e < formula.ItemSourceLines().size() ? formula.ItemSourceLines()[e] : -1;
    bool zeroDivisor = false;
    for (std::size_t divisor : divisors) {
      // The size test skips placeholder numbers the entry has no group for. Contains covers the
      // whole group, so a 0 that sampling might miss is still found.
      if (divisor < entry.size() && entry[divisor].Contains(0)) {
        warnings.push_back(
            {line, engine::Format("The divisor {{{0}}} of the {1} can be 0.", divisor, name)});
        zeroDivisor = true;
      }
    }
    Findings findings;
    CheckEntry(formula, entry, findings);
    // One answerable entry is enough to spare the formula the final error.
    anyAnswered = anyAnswered || findings.answered;
    // Left out when a divisor warning was already given for this entry, so that the same problem
    // is not reported twice.
    if (findings.divisionByZero && !zeroDivisor)
      warnings.push_back(
          {line, "The " + name + " can divide by zero, e.g. " + *findings.divisionByZero + "."});
    if (findings.notFinite)
      warnings.push_back({line, "The " + name + " can give an answer that is not finite, e.g. " +
                                    *findings.notFinite + "."});
    if (findings.notWhole)
      warnings.push_back({line, "The " + name +
                                    " can give an answer that is not a whole number, e.g. " +
                                    *findings.notWhole + "."});
    if (findings.negative)
      warnings.push_back(
          {line, "The " + name + " can give a negative answer, e.g. " + *findings.negative + "."});
    if (findings.inexact)
      warnings.push_back({line, "The " + name +
                                    " can give an answer too large to be shown exactly, e.g. " +
                                    *findings.inexact + "."});
  }
  // Reached only when no judged combination of any entry could be evaluated, so it is an error on
  // the formula's own line and comes after the warnings of its entries.
  if (!anyAnswered)
    warnings.push_back(
        {formula.SourceLine(),
         "The " + name + " gives no question that can be answered; the game leaves it out.", true});
  return warnings;
}

// Results are appended in the order of the formulas. Each pointer is dereferenced, so none may be
// null.
std::vector<FormulaWarning> FormulaLint::Check(
    const std::vector<std::shared_ptr<Formula>>& formulas) {
  std::vector<FormulaWarning> warnings;
  for (const auto& formula : formulas) {
    auto more = Check(*formula);
    warnings.insert(warnings.end(), more.begin(), more.end());
  }
  return warnings;
}

}  // namespace sumfire::formulas
