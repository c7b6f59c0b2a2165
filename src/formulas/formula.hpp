#pragma once
// A formula: a template with numbered placeholders ("{0} + {1}") and the item entries that
// say which integers may fill them. Computing it draws one entry, one value per placeholder,
// substitutes them and evaluates the text; the result is one question.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "formulas/seeded_random.hpp"

namespace sumfire::formulas {

class Formula;

// A formula that cannot give a question (no item line to draw from, a template that is no
// expression, draws that keep dividing by zero). A content error: the level cannot go on.
class FormulaContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The candidates of one placeholder: a single integer, an explicit list, or an inclusive
// range kept as its bounds (a range of two billion numbers costs two integers).
class FormulaItemValues {
 public:
  explicit FormulaItemValues(std::int32_t value);
  explicit FormulaItemValues(std::vector<std::int32_t> values);
  // first..last inclusive, ascending. Throws std::invalid_argument unless first <= last and
  // the number of candidates fits a 32-bit signed integer.
  static FormulaItemValues Range(std::int32_t first, std::int32_t last);

  std::int32_t Count() const;
  // The candidate at that position; throws std::out_of_range outside [0, Count()).
  std::int32_t At(std::int32_t index) const;
  bool IsRange() const { return _isRange; }
  bool Contains(std::int32_t value) const;
  // Smallest and largest candidate; throw std::out_of_range when there is none.
  std::int32_t Min() const;
  std::int32_t Max() const;
  // Every candidate in order. For a range this allocates Count() integers.
  std::vector<std::int32_t> ItemValues() const;

  friend bool operator==(const FormulaItemValues& a, const FormulaItemValues& b);

 private:
  FormulaItemValues() = default;
  bool _isRange = false;
  std::int32_t _first = 0;
  std::int32_t _count = 0;
  std::vector<std::int32_t> _values;
};

// One computed question. Copies share the chosen values and the formula; nothing changes
// after creation.
struct FormulaCalcResult {
  float Answer = 0.0f;
  // The template with the chosen values substituted ("3 + 4").
  std::string FinalFormulaString;
  // The chosen value of each placeholder, by placeholder index.
  std::shared_ptr<const std::vector<std::int32_t>> FormulaItems;
  std::shared_ptr<const Formula> SourceFormula;

  // FinalFormulaString with "*" shown as "×" and "/" as "÷": the text players read.
  std::string GetHumanVersionFinalFormulaString() const;
  // The chosen values (empty when there are none).
  const std::vector<std::int32_t>& Items() const;
};

class Formula : public std::enable_shared_from_this<Formula> {
  struct Token {};

 public:
  // Draws made for one question before CalculateFormula gives up on a formula whose draws
  // keep failing (division by zero, results that are not finite).
  static constexpr int MAX_DRAWS = 64;

  Formula(Token, std::string formatableString, int formatItemsAmount);
  // A formula with its own clock-seeded generator; formatItemsAmount below 0 counts as 0.
  static std::shared_ptr<Formula> Create(std::string formatableString, int formatItemsAmount);

  const std::string& FormulaFormatableString() const { return _formulaFormatableString; }
  int FormatItemsAmount() const { return _formatItemsAmount; }
  int ItemsAmount() const { return static_cast<int>(_items.size()); }
  const std::vector<std::vector<FormulaItemValues>>& Items() const { return _items; }

  // Appends one entry if it has exactly FormatItemsAmount groups; false (and no change)
  // otherwise. sourceLine is the entry's line in its file, for messages (-1 when unknown).
  bool AddItem(std::vector<FormulaItemValues> item, int sourceLine = -1);
  const std::vector<int>& ItemSourceLines() const { return _itemSourceLines; }
  // The line of the template in its file (-1 when unknown).
  int SourceLine() const { return _sourceLine; }
  void SetSourceLine(int line) { _sourceLine = line; }
  // The file the formula was read from ("Formulas/Beginner/sums_to_10"; empty when unknown).
  const std::string& SourceName() const { return _sourceName; }
  void SetSourceName(std::string name) { _sourceName = std::move(name); }

  // Replaces the generator with a new one seeded with randomSeed.
  void SetRandomSeed(std::int32_t randomSeed);

  // Draws entry index Next(0, ItemsAmount), then for every placeholder in order the value at
  // Next(0, candidates); substitutes and evaluates. A draw whose text divides by zero or gives
  // a result that is not finite is never handed out: it is logged and drawn again from the
  // same generator, at most MAX_DRAWS times, then FormulaContentError names the formula.
  // Draws that succeed at once (all valid content) advance the generator exactly
  // 1 + FormatItemsAmount times. Throws std::out_of_range when there is no item entry,
  // FormulaContentError when the template is no expression.
  FormulaCalcResult CalculateFormula();

  // "formula \"{0} / {1}\" (line 4)", or with its file "formula \"{0} / {1}\"
  // (Formulas/Easy/halves, line 4)": how messages name this formula.
  std::string Describe() const;

 private:
  std::string _formulaFormatableString;
  int _formatItemsAmount = 0;
  int _sourceLine = -1;
  std::string _sourceName;
  std::vector<std::vector<FormulaItemValues>> _items;
  std::vector<int> _itemSourceLines;
  SeededRandom _random;
};

}  // namespace sumfire::formulas
