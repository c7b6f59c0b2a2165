#pragma once
// What the decorative formula rain shows, apart from drawing it: the formulas of every tier
// (unseeded: each keeps its clock-seeded generator), one picked uniformly with the engine's
// shared generator per text, shown raw as "7*3=21" (no "×" / "÷"), and the timings of one
// text's animation. The scene object with its text copies and tweens builds on this.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formulas/formula.hpp"

namespace sumfire::formulas {

struct FormulaRainTimings {
  static constexpr int DEFAULT_POOL_SIZE = 10;
  static constexpr float MIN_DELAY_SECONDS = 0.5f;
  static constexpr float MAX_DELAY_SECONDS = 2.5f;
  static constexpr float TYPE_SECONDS = 0.75f;
  static constexpr float PUNCH_SCALE = 0.025f;
  static constexpr float PUNCH_SECONDS = 0.4f;
  static constexpr int PUNCH_VIBRATO = 2;
  static constexpr float PUNCH_ELASTICITY = 0.0f;
  static constexpr float FADE_SECONDS = 0.25f;
};

class FormulaRainSource {
 public:
  explicit FormulaRainSource(std::vector<std::shared_ptr<Formula>> formulas);
  // Every tier's files of the engine's content. Parse errors propagate.
  static FormulaRainSource FromContent();

  // The text of the next falling formula: FinalFormulaString, "=", the answer ("7*3=21",
  // "7/2=3.5"). A formula that cannot give a question is logged and left out from then on;
  // none when no formula is left.
  std::optional<std::string> NextText();
  // The same, with the computed question.
  std::optional<FormulaCalcResult> NextFormula();

  static std::string RainText(const FormulaCalcResult& result);
  std::size_t FormulaCount() const { return _formulas.size(); }

 private:
  std::vector<std::shared_ptr<Formula>> _formulas;
};

}  // namespace sumfire::formulas
