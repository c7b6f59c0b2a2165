/*
 * Turns a template and its candidate integers into one answered question. CalculateFormula is the
 * centre: it picks an entry, takes one candidate per placeholder through FormulaItemValues, fills
 * the template and hands the text to ExpressionEvaluator, looping when the failure comes from the
 * drawn numbers. All draws advance the formula's single _random, so seed and call order decide
 * which questions appear. Entries must be added before the first calculation, and the formula must
 * be owned by a shared_ptr because each result holds a reference back to it.
 */
#include "formulas/formula.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "formulas/expression_evaluator.hpp"

namespace sumfire::formulas {
namespace {

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty string is found at every position and
// the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

}  // namespace

// --- FormulaItemValues ---------------------------------------------------------------------

FormulaItemValues::FormulaItemValues(std::int32_t value) : _count(1), _values{value} {}

// _count is declared before _values and is therefore initialised first, so the size is read before
// the vector is moved from. Swapping the two members would break this.
FormulaItemValues::FormulaItemValues(std::vector<std::int32_t> values)
    : _count(static_cast<std::int32_t>(
          std::min<std::size_t>(values.size(), std::numeric_limits<std::int32_t>::max()))),
      _values(std::move(values)) {}

// The count is computed in 64 bits because the full 32-bit span holds 4294967296 values. Range(3,
// 7) stores first 3 and count 5; Range(7, 3) gives -3 and throws.
FormulaItemValues FormulaItemValues::Range(std::int32_t first, std::int32_t last) {
  const std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
  if (count < 1 || count > std::numeric_limits<std::int32_t>::max())
    throw std::invalid_argument("The range " + std::to_string(first) + "-" + std::to_string(last) +
                                " does not give 1 to 2147483647 values");
  FormulaItemValues values;
  values._isRange = true;
  values._first = first;
  values._count = static_cast<std::int32_t>(count);
  return values;
}

std::int32_t FormulaItemValues::Count() const {
  return _count;
}

std::int32_t FormulaItemValues::At(std::int32_t index) const {
  if (index < 0 || index >= _count)
    throw std::out_of_range("Index was outside the bounds of the array.");
  // The sum cannot exceed the range's last value, because index is below _count, so narrowing it
  // back loses nothing.
  if (_isRange) return static_cast<std::int32_t>(static_cast<std::int64_t>(_first) + index);
  return _values[static_cast<std::size_t>(index)];
}

bool FormulaItemValues::Contains(std::int32_t value) const {
  // For 3..7, value 7 gives 4 < 5 and is inside, while 8 gives 5 and is outside. The subtraction
  // is widened because a large value minus a negative _first can exceed 32 bits.
  if (_isRange) return value >= _first && static_cast<std::int64_t>(value) - _first < _count;
  return std::find(_values.begin(), _values.end(), value) != _values.end();
}

std::int32_t FormulaItemValues::Min() const {
  if (_count == 0) throw std::out_of_range("The item has no values.");
  if (_isRange) return _first;
  return *std::min_element(_values.begin(), _values.end());
}

std::int32_t FormulaItemValues::Max() const {
  if (_count == 0) throw std::out_of_range("The item has no values.");
  // The upper bound is not stored; it is the candidate at the last position. For 3..7 that is
  // At(4) = 7.
  if (_isRange) return At(_count - 1);
  return *std::max_element(_values.begin(), _values.end());
}

std::vector<std::int32_t> FormulaItemValues::ItemValues() const {
  if (!_isRange) return _values;
  std::vector<std::int32_t> out;
  out.reserve(static_cast<std::size_t>(_count));
  for (std::int32_t i = 0; i < _count; ++i) out.push_back(At(i));
  return out;
}

// Compares the candidate sequences, not how they are stored: the range 1..3 equals the list 1, 2,
// 3 but not 3, 2, 1. Two ranges of equal count need only their first values compared, which avoids
// walking a huge range.
bool operator==(const FormulaItemValues& a, const FormulaItemValues& b) {
  if (a._count != b._count) return false;
  if (a._isRange && b._isRange) return a._first == b._first;
  for (std::int32_t i = 0; i < a._count; ++i)
    if (a.At(i) != b.At(i)) return false;
  return true;
}

// --- FormulaCalcResult ---------------------------------------------------------------------

std::string FormulaCalcResult::GetHumanVersionFinalFormulaString() const {
  std::string text = FinalFormulaString;
  ReplaceAll(text, "*", "\u00D7");
  ReplaceAll(text, "/", "\u00F7");
  return text;
}

// Returns a reference in both cases, so the empty fallback has to be static. Otherwise the
// reference is valid only while some result still shares the vector.
const std::vector<std::int32_t>& FormulaCalcResult::Items() const {
  static const std::vector<std::int32_t> none;
  return FormulaItems ? *FormulaItems : none;
}

// --- Formula ---------------------------------------------------------------------------------

Formula::Formula(Token, std::string formatableString, int formatItemsAmount)
    : _formulaFormatableString(std::move(formatableString)),
      _formatItemsAmount(std::max(formatItemsAmount, 0)),
      _random(SeededRandom::FromClock()) {}

// Token is private, so outside code has to come through here, while make_shared can still reach
// the public constructor. This guarantees the shared ownership that shared_from_this needs in
// CalculateFormula.
std::shared_ptr<Formula> Formula::Create(std::string formatableString, int formatItemsAmount) {
  return std::make_shared<Formula>(Token{}, std::move(formatableString), formatItemsAmount);
}

// _items and _itemSourceLines grow together, so one index addresses an entry and its line in both.
// FormulaLint relies on that pairing.
bool Formula::AddItem(std::vector<FormulaItemValues> item, int sourceLine) {
  if (static_cast<int>(item.size()) != _formatItemsAmount) return false;
  _items.push_back(std::move(item));
  _itemSourceLines.push_back(sourceLine);
  return true;
}

void Formula::SetRandomSeed(std::int32_t randomSeed) {
  _random = SeededRandom(randomSeed);
}

std::string Formula::Describe() const {
  std::string text = "formula \"" + _formulaFormatableString + "\"";
  std::string where = _sourceName;
  if (_sourceLine >= 0)
    where += (where.empty() ? "line " : ", line ") + std::to_string(_sourceLine);
  if (!where.empty()) text += " (" + where + ")";
  return text;
}

FormulaCalcResult Formula::CalculateFormula() {
  std::string lastProblem;
  for (int attempt = 0; attempt < MAX_DRAWS; ++attempt) {
    const std::int32_t entryIndex = _random.Next(0, ItemsAmount());
    // With no entries ItemsAmount() is 0, so a drawn index of 0 already fails this test and _items
    // is not touched.
    if (entryIndex >= ItemsAmount())
      throw std::out_of_range("Index was outside the bounds of the array. The " + Describe() +
                              " has no item lines.");
    const auto& entry = _items[static_cast<std::size_t>(entryIndex)];

    auto values = std::make_shared<std::vector<std::int32_t>>();
    values->reserve(entry.size());
    std::vector<std::string> texts;
    texts.reserve(entry.size());
    for (const auto& candidates : entry) {
      // An empty candidate list makes At throw std::out_of_range for whatever index is drawn, and
      // that exception leaves the method without another attempt.
      const std::int32_t value = candidates.At(_random.Next(0, candidates.Count()));
      values->push_back(value);
      // Negative values are inserted as they are: 5 and -3 in "{0} - {1}" give "5 - -3", which the
      // evaluator reads as a unary minus and answers with 8.
      texts.push_back(std::to_string(value));
    }

    FormulaCalcResult result;
    try {
      result.FinalFormulaString = engine::FormatArgs(_formulaFormatableString, texts);
    } catch (const engine::FormatError& e) {
      throw FormulaContentError("The " + Describe() + " cannot be filled in: " + e.what());
    }

    const EvaluationResult evaluation = ExpressionEvaluator::Evaluate(result.FinalFormulaString);
    if (!evaluation.Ok()) {
      // A broken template would fail for every draw, so it throws at once. Only errors caused by
      // the numbers, such as a zero divisor, are worth another round.
      if (!ExpressionEvaluator::DependsOnValues(evaluation.Error))
        throw FormulaContentError("The " + Describe() +
                                  " is not a valid expression: " + evaluation.Message);
      lastProblem = "\"" + result.FinalFormulaString + "\": " + evaluation.Message;
      engine::Log::Warning("The " + Describe() + " drew " + lastProblem +
                           "; drawing the question again.");
      continue;
    }

    result.Answer = evaluation.AsFloat();
    result.FormulaItems = std::move(values);
    // The result keeps the formula alive, so callers may drop their own pointer and still read
    // SourceFormula.
    result.SourceFormula = shared_from_this();
    return result;
  }
  // Reached only when all MAX_DRAWS attempts failed; lastProblem then holds the text and reason of
  // the final one.
  throw FormulaContentError(engine::Format(
      "The {0} gave no question that can be answered in {1} draws (last: {2}). Fix its item "
      "lines!",
      Describe(), MAX_DRAWS, lastProblem));
}

}  // namespace sumfire::formulas
