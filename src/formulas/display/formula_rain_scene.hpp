#pragma once
// "FormulaRain": the formula rain on its own, filling a dark screen below a title, for
// looking at it (`sumfire --scene FormulaRain`) and for tests of the whole scene.

namespace sumfire::engine {
class Application;
}

namespace sumfire::formulas {

inline constexpr const char* kFormulaRainScene = "FormulaRain";

void RegisterFormulaRainScene(engine::Application& app);

}  // namespace sumfire::formulas
