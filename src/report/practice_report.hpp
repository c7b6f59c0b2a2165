#pragma once
// The practice report: what the play records say about a child's arithmetic, per operation,
// per multiplication fact and per level, and its printable HTML page.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "userdata/user_levels_data.hpp"

namespace sumfire::localization {
class LocalizationSystem;
}

namespace sumfire::report {

enum class Operation : std::int32_t { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };
inline constexpr std::size_t kOperationCount = 4;

// A question of two whole numbers and one operation, as the question text shows it ("7*3",
// "7 × 3", "12 / 4", "12 ÷ 4", "5 - 2", "5 − 2"). Longer expressions are no single fact.
struct Fact {
  Operation op = Operation::Add;
  std::int64_t left = 0;
  std::int64_t right = 0;
  bool operator==(const Fact&) const = default;
};
std::optional<Fact> ParseFact(std::string_view question);
// The operation of a question: the one operation it uses; none for mixed or unreadable ones.
std::optional<Operation> ParseOperation(std::string_view question);

struct OperationStats {
  std::int32_t asked = 0;
  std::int32_t answered = 0;
  std::int32_t correct = 0;
  double medianSeconds = 0;  // of the answered questions
};

struct GridCell {
  std::int32_t answered = 0;
  std::int32_t correct = 0;
};

struct FactStats {
  Fact fact;
  std::int32_t answered = 0;
  std::int32_t wrong = 0;
  double medianSeconds = 0;
  std::vector<float> typicalWrongAnswers;  // most frequent first, at most three
};

struct LevelPoint {
  std::int32_t level = 0;  // the first level is 0
  std::int32_t answered = 0;
  std::int32_t correct = 0;
};

struct PracticeReport {
  static constexpr std::int32_t kGridSize = 10;
  static constexpr std::size_t kTroubleFactCount = 10;

  std::int32_t levelsPlayed = 0;  // levels with at least one play
  std::int32_t plays = 0;
  double secondsPlayed = 0;  // real time spent in the levels' events
  std::int32_t questionsAsked = 0;
  std::int32_t questionsAnswered = 0;
  std::int32_t questionsCorrect = 0;
  std::array<OperationStats, kOperationCount> operations{};
  // [left - 1][right - 1] for the facts 1 × 1 to 10 × 10.
  std::array<std::array<GridCell, kGridSize>, kGridSize> multiplication{};
  // The facts most often wrong, then the slowest; at most ten.
  std::vector<FactStats> troubleFacts;
  // Accuracy of each level with answered questions, in level order.
  std::vector<LevelPoint> levels;

  bool HasAnswers() const { return questionsAnswered > 0; }
};

// Whether an answer is the right one (answers are stored as 32-bit floats).
bool IsCorrect(float answer, float userAnswer);

PracticeReport BuildPracticeReport(const std::vector<userdata::UserLevelsData::LevelData>& levels);

// The self-contained HTML page of a report (inline CSS and SVG, no scripts), in a language.
std::string RenderReportHtml(const PracticeReport& report,
                             localization::LocalizationSystem& localization,
                             const std::string& languageID, const std::string& date);

// The symbol of an operation as the report shows it.
std::string_view OperationSymbol(Operation op);

}  // namespace sumfire::report
