/*
 * Converts between tier values and their names through one table indexed by the enum's numeric
 * value.
 */
#include "formulas/formula_globals.hpp"

#include <array>

namespace sumfire::formulas {
namespace {
// The order must follow the Difficulty values, since ToString and FromString both use the position
// as the value.
constexpr std::array<std::string_view, FormulaGlobals::DIFFICULTY_COUNT> NAMES = {"Beginner",
                                                                                  "Easy", "Medium"};
}

std::vector<std::string> FormulaGlobals::GetAllDifficultyStrings() {
  return {NAMES.begin(), NAMES.end()};
}

std::string_view FormulaGlobals::ToString(Difficulty difficulty) {
  const auto index = static_cast<std::size_t>(difficulty);
  // An out-of-range value, negative ones included after the unsigned cast, gives an empty name.
  return index < NAMES.size() ? NAMES[index] : std::string_view{};
}

std::optional<FormulaGlobals::Difficulty> FormulaGlobals::FromString(std::string_view name) {
  for (std::size_t i = 0; i < NAMES.size(); ++i)
    if (NAMES[i] == name) return static_cast<Difficulty>(i);
  return std::nullopt;
}

}  // namespace sumfire::formulas
