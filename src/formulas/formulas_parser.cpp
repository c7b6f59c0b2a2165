/*
 * Turns the text of formula files into Formula objects, stopping with an exception at the first
 * bad line. The text is cut into views, each line is split into a type and a value, and item lines
 * are added to the formula most recently started. The helpers for groups and integers throw
 * messages without a position, and the line loop wraps them with the line number. The views point
 * into the caller's text, which must stay alive during the parse; the formulas get their own
 * strings.
 */
#include "formulas/formulas_parser.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace sumfire::formulas {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// There is one more line than there are line breaks, so even an empty text gives one empty line.
// "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // The "\n" of a "\r\n" pair is skipped here. Otherwise each such pair would add an empty line
    // and the numbers in the messages would be off.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Splits at every occurrence of the separator and drops empty pieces.
std::vector<std::string_view> SplitDroppingEmpty(std::string_view text,
                                                 std::string_view separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    const std::string_view piece =
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    if (!piece.empty()) pieces.push_back(piece);
    if (at == std::string_view::npos) break;
    start = at + separator.size();
  }
  return pieces;
}

[[noreturn]] void ThrowOnLine(std::size_t line, std::string_view inner) {
  throw FormulaParseError(engine::Format(FormulasParser::MSG_ON_LINE, line, inner));
}

// The template must be fillable with as many values as it has "{": no placeholder index at or
// beyond that count, no malformed braces. Otherwise the first question drawn would fail.
void CheckTemplate(std::string_view formulaTemplate, int placeholders, std::size_t line) {
  // "{0} + {2}" has two "{" but a span of 3, so it is rejected with index 2 named in the message.
  std::size_t span = 0;
  try {
    span = engine::PlaceholderSpan(formulaTemplate);
  } catch (const engine::FormatError& e) {
    ThrowOnLine(line, engine::Format(FormulasParser::MSG_TEMPLATE_FORMAT, e.what()));
  }
  // Inside this branch span is at least 1, so span - 1 cannot wrap around.
  if (span > static_cast<std::size_t>(placeholders))
    ThrowOnLine(line,
                engine::Format(FormulasParser::MSG_PLACEHOLDER_RANGE, span - 1, placeholders));
}

FormulaItemValues ParseGroup(std::string_view group) {
  // Exactly one "-" makes the group a range. With none or several it goes to ParseInteger, which
  // refuses every "-". "-5" counts as a range with an empty left side and fails, so negative
  // numbers cannot be written.
  if (std::count(group.begin(), group.end(), '-') == 1) {
    const std::size_t dash = group.find('-');
    std::int32_t first = 0;
    std::int32_t last = 0;
    try {
      first = FormulasParser::ParseInteger(group.substr(0, dash));
      last = FormulasParser::ParseInteger(group.substr(dash + 1));
    } catch (const FormulaParseError&) {
      // Whatever was wrong with either end, overflow included, is reported with the one range
      // message.
      throw FormulaParseError(std::string(FormulasParser::MSG_RANGE_NOT_INTEGER));
    }
    // Equal ends are refused as well: "4-4" has to be written as "4".
    if (first >= last) throw FormulaParseError(std::string(FormulasParser::MSG_RANGE_ORDER));
    // Drawing picks a position below the candidate count, which must fit a 32-bit integer:
    // only 0-2147483647 does not.
    if (static_cast<std::int64_t>(last) - first + 1 > std::numeric_limits<std::int32_t>::max())
      throw FormulaParseError(std::string(FormulasParser::MSG_RANGE_NOT_INTEGER));
    return FormulaItemValues::Range(first, last);
  }
  return FormulaItemValues(FormulasParser::ParseInteger(group));
}

}  // namespace

std::int32_t FormulasParser::ParseInteger(std::string_view text) {
  const std::string_view digits = Trim(text);
  // Checking for digits first also refuses a leading "-", which std::from_chars would accept.
  // Leading zeros pass, so "007" is 7, while 2147483648 has only digits and fails as an overflow
  // below.
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw FormulaParseError(std::string(MSG_NOT_INTEGER));
  std::int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range)
    throw FormulaParseError(std::string(MSG_INTEGER_OVERFLOW));
  if (ec != std::errc() || ptr != digits.data() + digits.size())
    throw FormulaParseError(std::string(MSG_NOT_INTEGER));
  return value;
}

std::vector<FormulaItemValues> FormulasParser::ParseItem(std::string_view value) {
  std::vector<FormulaItemValues> groups;
  // Empty pieces are dropped before they are counted, so "1,,3" gives two groups, not three.
  for (std::string_view group : SplitDroppingEmpty(value, ",")) groups.push_back(ParseGroup(group));
  return groups;
}

std::vector<std::shared_ptr<Formula>> FormulasParser::ParseStringToFormulas(
    std::string_view text, std::string_view sourceName,
    std::vector<std::shared_ptr<Formula>>* withoutItems) {
  constexpr std::string_view BOM = "\xEF\xBB\xBF";
  // Left in place, the mark would become part of the first line, which would then no longer match
  // a type or a "//" comment.
  if (text.starts_with(BOM)) text.remove_prefix(BOM.size());

  std::vector<std::shared_ptr<Formula>> formulas;
  std::shared_ptr<Formula> current;
  const auto lines = SplitLines(text);
  for (std::size_t lineNumber = 0; lineNumber < lines.size(); ++lineNumber) {
    const std::string_view line = lines[lineNumber];
    if (line.empty() || line.starts_with("//")) continue;

    const auto pieces = SplitDroppingEmpty(line, TYPE_SEPARATOR);
    // "item->" leaves one piece and "formula->1->2" leaves three, so both are refused.
    if (pieces.size() != 2) throw FormulaParseError(engine::Format(MSG_BAD_LINE, lineNumber));
    const std::string_view type = pieces[0];
    const std::string_view value = pieces[1];

    // The type is compared exactly and is not trimmed: " item" or "item " ends up as an unknown
    // type.
    if (type == TYPE_FORMULA) {
      const auto placeholders = static_cast<int>(std::count(value.begin(), value.end(), '{'));
      CheckTemplate(value, placeholders, lineNumber);
      current = Formula::Create(std::string(value), placeholders);
      current->SetSourceLine(static_cast<int>(lineNumber));
      current->SetSourceName(std::string(sourceName));
      // The list and current share the same object, so items added on later lines reach the
      // formula already in the list.
      formulas.push_back(current);
    } else if (type == TYPE_ITEM) {
      // Item lines need a formula above them in the same text, because current starts out null on
      // every call.
      if (!current)
        throw FormulaParseError(
            engine::Format(MSG_ITEM_BEFORE_FORMULA, TYPE_ITEM, lineNumber, TYPE_FORMULA));
      std::vector<FormulaItemValues> item;
      try {
        item = ParseItem(value);
      } catch (const FormulaParseError& e) {
        ThrowOnLine(lineNumber, e.what());
      }
      // Each item line must give one group per placeholder. For "{0} + {1}", "1-9, 3" passes,
      // while "1-9" alone is refused.
      if (static_cast<int>(item.size()) != current->FormatItemsAmount())
        ThrowOnLine(lineNumber,
                    engine::Format(MSG_ITEM_COUNT, current->FormatItemsAmount(), item.size()));
      current->AddItem(std::move(item), static_cast<int>(lineNumber));
    } else {
      throw FormulaParseError(engine::Format(MSG_UNKNOWN_TYPE, type, lineNumber));
    }
  }
  // Formulas with items move to the front and the rest to the back, both in file order.
  // std::remove_if would not do, since it leaves the tail with unspecified values and the loop
  // below still reads it.
  const auto empty = std::stable_partition(formulas.begin(), formulas.end(),
                                           [](const auto& f) { return f->ItemsAmount() > 0; });
  for (auto it = empty; it != formulas.end(); ++it) {
    if (withoutItems)
      withoutItems->push_back(*it);
    else
      engine::Log::Warning(engine::Format(MSG_NO_ITEMS, (*it)->Describe()));
  }
  formulas.erase(empty, formulas.end());
  return formulas;
}

std::vector<std::shared_ptr<Formula>> FormulasParser::ParseStringToFormulas(
    const std::vector<std::string>& texts) {
  std::vector<std::shared_ptr<Formula>> formulas;
  for (const auto& text : texts) {
    // Each text is parsed on its own, so line numbers start again at 0 and an item line cannot
    // attach to a formula of the text before. One bad text throws, and the formulas collected so
    // far are lost with it.
    auto part = ParseStringToFormulas(std::string_view(text));
    formulas.insert(formulas.end(), std::make_move_iterator(part.begin()),
                    std::make_move_iterator(part.end()));
  }
  return formulas;
}

std::vector<std::shared_ptr<Formula>> FormulasParser::ParseFiles(
    const std::vector<FormulaFile>& files) {
  std::vector<std::shared_ptr<Formula>> formulas;
  for (const auto& file : files) {
    // The path goes along as the source name, which the overload for plain texts leaves empty.
    auto part = ParseStringToFormulas(std::string_view(file.Text), file.Path);
    formulas.insert(formulas.end(), std::make_move_iterator(part.begin()),
                    std::make_move_iterator(part.end()));
  }
  return formulas;
}

}  // namespace sumfire::formulas
