/*
 * Turns stored play records into the figures of a practice report. Question texts are cut into
 * tokens, from which one parser reads a single fact and the other the operation of longer
 * expressions too. BuildPracticeReport walks the levels in order and counts each record into
 * totals, operations, multiplication grid, facts and level points. Only after that walk are the
 * collected answer times reduced to medians and the facts ranked.
 */
#include "report/practice_report.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace sumfire::report {
namespace {

struct Token {
  bool isNumber = false;
  std::int64_t number = 0;
  Operation op = Operation::Add;
  bool other = false;  // a bracket or anything else: not a plain fact
};

// The tokens of a question; none when a number does not fit.
std::optional<std::vector<Token>> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  // substr clips at the end of the text, so a symbol cut short compares unequal instead of being
  // read past the end.
  auto startsWith = [&](std::string_view word) { return text.substr(i, word.size()) == word; };
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c >= '0' && c <= '9') {
      std::int64_t value = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Tested before the next digit goes in: value is at most 10^12 here, so the step below
        // gives at most about 10^13 and cannot overflow 64 bits.
        if (value > 1'000'000'000'000) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        ++i;
      }
      tokens.push_back({true, value});
    } else if (c == '+') {
      tokens.push_back({false, 0, Operation::Add});
      ++i;
    } else if (c == '-') {
      tokens.push_back({false, 0, Operation::Subtract});
      ++i;
    } else if (c == '*') {
      tokens.push_back({false, 0, Operation::Multiply});
      ++i;
    } else if (c == '/') {
      tokens.push_back({false, 0, Operation::Divide});
      ++i;
    } else if (startsWith("\u00d7")) {
      tokens.push_back({false, 0, Operation::Multiply});
      // The typographic signs take more than one byte, so the index moves by the length of the
      // whole sign.
      i += std::string_view("\u00d7").size();
    } else if (startsWith("\u00f7")) {
      tokens.push_back({false, 0, Operation::Divide});
      i += std::string_view("\u00f7").size();
    } else if (startsWith("\u2212")) {
      tokens.push_back({false, 0, Operation::Subtract});
      i += std::string_view("\u2212").size();
    } else {
      // One token per unknown byte. ParseFact then refuses the text, while ParseOperation skips
      // these tokens, so "(2+3)" is no fact but still counts as addition.
      Token token;
      token.other = true;
      tokens.push_back(token);
      ++i;
    }
  }
  return tokens;
}

// Takes a copy because nth_element reorders it. For an even count the lower middle value is the
// largest of the front part: 4, 1, 3, 2 has upper 3 and lower 2, giving 2.5. An empty list gives
// 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                   values.end());
  const double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  const double lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
  return (lower + upper) / 2;
}

// Orders the facts by operation, then left, then right number. 3 × 7 and 7 × 3 are different keys
// and are counted apart.
struct FactKey {
  std::int32_t op;
  std::int64_t left;
  std::int64_t right;
  auto operator<=>(const FactKey&) const = default;
};

struct FactAccumulator {
  Fact fact;
  std::int32_t answered = 0;
  std::int32_t wrong = 0;
  std::vector<double> seconds;
  std::map<float, std::int32_t> wrongAnswers;
};

}  // namespace

std::optional<Fact> ParseFact(std::string_view question) {
  const auto tokens = Tokenize(question);
  if (!tokens || tokens->size() != 3) return std::nullopt;
  const Token& a = (*tokens)[0];
  const Token& op = (*tokens)[1];
  const Token& b = (*tokens)[2];
  // Number and unknown tokens also carry Add as their default op, so the flags must be checked
  // before op.op means anything.
  if (!a.isNumber || op.isNumber || op.other || !b.isNumber) return std::nullopt;
  return Fact{op.op, a.number, b.number};
}

// The set counts a repeated operation once: "2+3+4" is Add, "2+3*4" has two operations and gives
// none. In "-5+2" the first token is a sign, which leaves Add.
std::optional<Operation> ParseOperation(std::string_view question) {
  const auto tokens = Tokenize(question);
  if (!tokens) return std::nullopt;
  std::set<Operation> used;
  bool sawNumber = false;
  for (std::size_t i = 0; i < tokens->size(); ++i) {
    const Token& token = (*tokens)[i];
    if (token.other) continue;  // brackets do not change which operation is practised
    if (token.isNumber) {
      sawNumber = true;
    } else if (!(i == 0 && token.op == Operation::Subtract)) {  // a leading sign is no operation
      used.insert(token.op);
    }
  }
  if (!sawNumber || used.size() != 1) return std::nullopt;
  return *used.begin();
}

// The tolerance is 0.0001 for answers up to 1 in size and grows in proportion above that, as float
// precision gets coarser: for 200 it is 0.02.
bool IsCorrect(float answer, float userAnswer) {
  return std::fabs(answer - userAnswer) <= 1e-4f * std::max(1.0f, std::fabs(answer));
}

std::string_view OperationSymbol(Operation op) {
  switch (op) {
    case Operation::Add:
      return "+";
    case Operation::Subtract:
      return "\u2212";
    case Operation::Multiply:
      return "\u00d7";
    case Operation::Divide:
      return "\u00f7";
  }
  return "?";
}

PracticeReport BuildPracticeReport(const std::vector<userdata::UserLevelsData::LevelData>& levels) {
  PracticeReport report;
  std::array<std::vector<double>, kOperationCount> operationSeconds;
  std::map<FactKey, FactAccumulator> facts;

  // Sorts pointers instead of copying the records; they point into the caller's vector, which must
  // stay unchanged during the walk.
  std::vector<const userdata::UserLevelsData::LevelData*> ordered;
  for (const auto& level : levels) ordered.push_back(&level);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto* a, const auto* b) { return a->Level < b->Level; });

  for (const auto* level : ordered) {
    const auto plays = level->AllPlayData();
    if (plays.empty()) continue;
    ++report.levelsPlayed;
    report.plays += static_cast<std::int32_t>(plays.size());
    LevelPoint point;
    point.level = level->Level;
    for (const auto& play : plays) {
      for (const auto& event : play.EventTrackData)
        report.secondsPlayed += std::max(0.0, event.UnscaledTimeSpentInEvent);
      for (const auto& record : play.MathTrackData) {
        ++report.questionsAsked;
        const auto op = ParseOperation(record.EquationString);
        if (op) ++report.operations[static_cast<std::size_t>(*op)].asked;
        // An unanswered question has raised only the asked counts by now; it stays out of
        // accuracy, times and facts.
        if (!record.UserAnswer) continue;
        const bool correct = IsCorrect(record.Answer, *record.UserAnswer);
        const double seconds = std::max(0.0, record.TimeToGiveAnswer);
        ++report.questionsAnswered;
        ++point.answered;
        if (correct) {
          ++report.questionsCorrect;
          ++point.correct;
        }
        // Questions with mixed operations have no op: they count in the totals and the level point
        // but in no operation row.
        if (op) {
          auto& stats = report.operations[static_cast<std::size_t>(*op)];
          ++stats.answered;
          if (correct) ++stats.correct;
          operationSeconds[static_cast<std::size_t>(*op)].push_back(seconds);
        }
        const auto fact = ParseFact(record.EquationString);
        if (!fact) continue;
        // The numbers become array indices, so both bounds must hold before the casts. 7 × 3 lands
        // in [6][2]; 12 × 3 skips the grid but is still kept as a fact below.
        if (fact->op == Operation::Multiply && fact->left >= 1 &&
            fact->left <= PracticeReport::kGridSize && fact->right >= 1 &&
            fact->right <= PracticeReport::kGridSize) {
          auto& cell = report.multiplication[static_cast<std::size_t>(fact->left - 1)]
                                            [static_cast<std::size_t>(fact->right - 1)];
          ++cell.answered;
          if (correct) ++cell.correct;
        }
        auto& accumulator =
            facts[FactKey{static_cast<std::int32_t>(fact->op), fact->left, fact->right}];
        accumulator.fact = *fact;
        ++accumulator.answered;
        accumulator.seconds.push_back(seconds);
        if (!correct) {
          ++accumulator.wrong;
          ++accumulator.wrongAnswers[*record.UserAnswer];
        }
      }
    }
    // A level played without any answer counts in levelsPlayed but gets no point, so a point's
    // answered is never 0.
    if (point.answered > 0) report.levels.push_back(point);
  }

  for (std::size_t i = 0; i < kOperationCount; ++i)
    report.operations[i].medianSeconds = Median(std::move(operationSeconds[i]));

  std::vector<FactStats> all;
  all.reserve(facts.size());
  for (auto& [key, accumulator] : facts) {
    FactStats stats;
    stats.fact = accumulator.fact;
    stats.answered = accumulator.answered;
    stats.wrong = accumulator.wrong;
    stats.medianSeconds = Median(std::move(accumulator.seconds));
    std::vector<std::pair<float, std::int32_t>> wrong(accumulator.wrongAnswers.begin(),
                                                      accumulator.wrongAnswers.end());
    // The pairs arrive in ascending order of answer and the sort is stable, so equal counts list
    // the smaller answer first: 20 once, 24 twice and 28 once become 24, 20, 28.
    std::stable_sort(wrong.begin(), wrong.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (std::size_t i = 0; i < wrong.size() && i < 3; ++i)
      stats.typicalWrongAnswers.push_back(wrong[i].first);
    all.push_back(std::move(stats));
  }
  // Most often wrong first; among equals the slowest; the map order keeps ties stable.
  std::stable_sort(all.begin(), all.end(), [](const FactStats& a, const FactStats& b) {
    if (a.wrong != b.wrong) return a.wrong > b.wrong;
    return a.medianSeconds > b.medianSeconds;
  });
  // Facts never answered wrong are not filtered out; when fewer than ten facts have errors, the
  // slowest of the others fill the list.
  if (all.size() > PracticeReport::kTroubleFactCount) all.resize(PracticeReport::kTroubleFactCount);
  report.troubleFacts = std::move(all);
  return report;
}

}  // namespace sumfire::report
