#pragma once
// Reads formula files.
//
// A file is cut into lines at "\r\n", "\r" and "\n"; lines are numbered from 0. Empty lines
// and lines starting with "//" are skipped (a line of blanks is neither). Every other line is
// `type->value`: "formula->{0} + {1}" starts a new formula whose placeholder count is the
// number of "{" in the template, "item->1-9, 3" adds an entry to the current formula with one
// group per placeholder, each a single integer or a range "a-b" with a < b.
// Parsing stops at the first bad line with a FormulaParseError carrying one of the messages
// below (their wording is what content authors see). A formula without any item line could
// never be drawn: it is left out of the result with a warning naming its line.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formulas/formula.hpp"
#include "formulas/formula_files_locator.hpp"

namespace sumfire::formulas {

class FormulaParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FormulasParser {
  static constexpr std::string_view TYPE_FORMULA = "formula";
  static constexpr std::string_view TYPE_ITEM = "item";
  static constexpr std::string_view TYPE_SEPARATOR = "->";

  static constexpr std::string_view MSG_BAD_LINE = "Line {0} had more than 1 '->'! Aborting parse!";
  static constexpr std::string_view MSG_UNKNOWN_TYPE =
      "Unknown type {0} given on line {1}! Aborting parse!";
  static constexpr std::string_view MSG_ITEM_BEFORE_FORMULA =
      "Type {0} given on line {1}, before Type {2} was used! Aborting parse!";
  static constexpr std::string_view MSG_ON_LINE = "On line {0}, Error Message: {1}";
  static constexpr std::string_view MSG_RANGE_NOT_INTEGER =
      "The Range for the given item must be an integer!";
  static constexpr std::string_view MSG_RANGE_ORDER =
      "The range value must have a smaller value on the left of the `-`, and a larger value on "
      "the right!";
  static constexpr std::string_view MSG_ITEM_COUNT =
      "This formula only accepts items with {0} integers, {1} were given";
  static constexpr std::string_view MSG_NOT_INTEGER = "Input string was not in a correct format.";
  static constexpr std::string_view MSG_INTEGER_OVERFLOW =
      "Value was either too large or too small for an Int32.";
  static constexpr std::string_view MSG_PLACEHOLDER_RANGE =
      "The formula uses placeholder {{{0}}} but only has {1} placeholders (counted by '{{')!";
  static constexpr std::string_view MSG_TEMPLATE_FORMAT =
      "The formula is not a valid template: {0}";
  static constexpr std::string_view MSG_NO_ITEMS = "The {0} has no item lines and is skipped.";

  // The formulas of one file, in file order. A UTF-8 byte order mark at the start is ignored.
  // sourceName (the resource path) is kept by every formula for messages. Formulas without
  // item lines are logged with MSG_NO_ITEMS and left out, or, when withoutItems is given,
  // moved there instead of being logged.
  static std::vector<std::shared_ptr<Formula>> ParseStringToFormulas(
      std::string_view text, std::string_view sourceName = {},
      std::vector<std::shared_ptr<Formula>>* withoutItems = nullptr);
  // The formulas of several files, concatenated in order.
  static std::vector<std::shared_ptr<Formula>> ParseStringToFormulas(
      const std::vector<std::string>& texts);
  // The same, each formula naming its file (FormulaFile::Path) in messages.
  static std::vector<std::shared_ptr<Formula>> ParseFiles(const std::vector<FormulaFile>& files);
  // The groups of one item value ("1-9, 3"), in placeholder order. Throws FormulaParseError
  // with the inner message (not yet wrapped with the line number).
  static std::vector<FormulaItemValues> ParseItem(std::string_view value);
  // A single integer as item values accept it: blanks around decimal digits.
  static std::int32_t ParseInteger(std::string_view text);
};

}  // namespace sumfire::formulas
