#pragma once
// The difficulty tiers of the formula files. Their names double as the folder names below
// "Formulas/".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sumfire::formulas {

struct FormulaGlobals {
  enum class Difficulty { Beginner = 0, Easy = 1, Medium = 2 };

  static constexpr int DIFFICULTY_COUNT = 3;

  // "Beginner", "Easy", "Medium", in value order.
  static std::vector<std::string> GetAllDifficultyStrings();
  static std::string_view ToString(Difficulty difficulty);
  // The tier of an exact tier name; none for anything else.
  static std::optional<Difficulty> FromString(std::string_view name);
};

}  // namespace sumfire::formulas
