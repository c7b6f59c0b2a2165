// Parsing the shipped formula files and computing questions.

#include <benchmark/benchmark.h>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "formulas/expression_evaluator.hpp"
#include "formulas/formula_files_locator.hpp"
#include "formulas/formula_manager.hpp"
#include "formulas/formulas_parser.hpp"
#include "framework/core/session_settings.hpp"

namespace {

using namespace sumfire::formulas;

const std::vector<std::string>& AllTexts() {
  static const std::vector<std::string> texts = [] {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    return FormulaFilesLocator::LocateAll();
  }();
  return texts;
}

void BM_ParseAllContent(benchmark::State& state) {
  const auto& texts = AllTexts();
  std::size_t bytes = 0;
  for (const auto& text : texts) bytes += text.size();
  for (auto _ : state) {
    auto formulas = FormulasParser::ParseStringToFormulas(texts);
    benchmark::DoNotOptimize(formulas.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ParseAllContent);

// One campaign level's setup: pick the file, parse it, seed its formulas (texts cached).
void BM_CampaignLevelSetup(benchmark::State& state) {
  AllTexts();
  int level = 0;
  for (auto _ : state) {
    auto picked = CampaignLevelFormulas::Create(level);
    benchmark::DoNotOptimize(picked.Manager.get());
    level = (level + 1) % 30;
  }
}
BENCHMARK(BM_CampaignLevelSetup);

// One question from a versus manager over every shipped formula.
void BM_UseNextFormula(benchmark::State& state) {
  auto manager = FormulaPoolManager::FromTexts(AllTexts(), 12345);
  for (auto _ : state) {
    auto result = manager->UseNextFormula();
    benchmark::DoNotOptimize(result.Answer);
  }
}
BENCHMARK(BM_UseNextFormula);

void BM_EvaluateExpression(benchmark::State& state) {
  for (auto _ : state) {
    auto result = ExpressionEvaluator::Evaluate("(12 + 7) * 3 - 48 / 6 + 17 % 5");
    benchmark::DoNotOptimize(result.Value);
  }
}
BENCHMARK(BM_EvaluateExpression);

// A range of two billion values costs its bounds only, to parse and to draw from.
void BM_HugeRange(benchmark::State& state) {
  for (auto _ : state) {
    auto formulas = FormulasParser::ParseStringToFormulas(
        std::string_view("formula->{0} + {1}\nitem->1-2000000000,0-1000000000"));
    formulas[0]->SetRandomSeed(1);
    auto result = formulas[0]->CalculateFormula();
    benchmark::DoNotOptimize(result.Answer);
  }
}
BENCHMARK(BM_HugeRange);

}  // namespace
