// Feeds arbitrary bytes to the expression evaluator and, as a formula file, to the parser;
// every parsed formula is then computed a few times. The only exceptions allowed out of the
// parser are FormulaParseError, out of computing FormulaContentError (and the index error of a
// formula without item lines); answers handed out are always finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "formulas/expression_evaluator.hpp"
#include "formulas/formulas_parser.hpp"

using namespace sumfire::formulas;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sumfire::engine::Log::SetConsoleEnabled(false);
  sumfire::engine::Random::SetSeeds(std::make_unique<sumfire::engine::FixedSeedSource>(1));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const EvaluationResult evaluation = ExpressionEvaluator::Evaluate(text);
  if (evaluation.Ok() && !std::isfinite(evaluation.AsFloat())) __builtin_trap();
  if (!evaluation.Ok() && evaluation.Message.empty()) __builtin_trap();

  std::vector<std::shared_ptr<Formula>> formulas;
  try {
    formulas = FormulasParser::ParseStringToFormulas(text);
  } catch (const FormulaParseError&) {
    return 0;
  }
  for (const auto& formula : formulas) {
    formula->SetRandomSeed(static_cast<std::int32_t>(size));
    for (int i = 0; i < 3; ++i) {
      try {
        const FormulaCalcResult result = formula->CalculateFormula();
        if (!std::isfinite(result.Answer)) __builtin_trap();
        if (static_cast<int>(result.Items().size()) != formula->FormatItemsAmount())
          __builtin_trap();
        if (result.GetHumanVersionFinalFormulaString().size() < result.FinalFormulaString.size())
          __builtin_trap();
      } catch (const FormulaContentError&) {
        break;
      } catch (const std::out_of_range&) {
        if (formula->ItemsAmount() != 0) __builtin_trap();  // parsed entries are never empty
        break;
      }
    }
  }
  return 0;
}
