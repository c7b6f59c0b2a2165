/*
 * Supplies random question texts for display, drawing from the engine's shared generator, so the
 * sequence is not tied to a level or versus seed. NextText wraps NextFormula, which removes
 * formulas that fail, so the source can shrink until it yields nothing.
 */
#include "formulas/formula_rain.hpp"

#include <stdexcept>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formulas_parser.hpp"

namespace sumfire::formulas {

FormulaRainSource::FormulaRainSource(std::vector<std::shared_ptr<Formula>> formulas)
    : _formulas(std::move(formulas)) {}

FormulaRainSource FormulaRainSource::FromContent() {
  return FormulaRainSource(FormulasParser::ParseFiles(FormulaFilesLocator::LocateAllFiles()));
}

std::optional<FormulaCalcResult> FormulaRainSource::NextFormula() {
  while (!_formulas.empty()) {
    const int index = engine::Random::Range(0, static_cast<int>(_formulas.size()));
    // An index outside the list falls back to the first formula, which exists because the loop
    // condition has just checked for one.
    const auto position = static_cast<std::size_t>(index) < _formulas.size()
                              ? _formulas.begin() + index
                              : _formulas.begin();
    try {
      return (*position)->CalculateFormula();
    } catch (const std::exception& e) {
      // Any standard exception drops the formula here, not just FormulaContentError as in
      // FormulaPoolManager.
      engine::Log::Error(std::string("Formula rain leaves out a formula: ") + e.what());
      _formulas.erase(position);
    }
  }
  return std::nullopt;
}

std::optional<std::string> FormulaRainSource::NextText() {
  auto result = NextFormula();
  if (!result) return std::nullopt;
  return RainText(*result);
}

std::string FormulaRainSource::RainText(const FormulaCalcResult& result) {
  return result.FinalFormulaString + "=" + engine::ToText(result.Answer);
}

}  // namespace sumfire::formulas
