/*
 * Supplies test doubles for both ends of an answer field: a formula manager that feeds it known
 * answers and a requester that logs what it reports back as short strings. A test queues answers
 * in ScriptedFormulas, lets the field draw them, then compares the calls list of
 * RecordingRequester with the order it expects.
 */
#pragma once
// Questions, a scripted formula manager and a recording requester for the answer field tests.

#include <deque>
#include <string>
#include <vector>

#include "formulas/formula.hpp"
#include "formulas/formula_manager.hpp"
#include "formulas/input/math_quiz_input_proxy.hpp"

namespace sumfire::testing {

inline formulas::FormulaCalcResult Question(float answer, std::string text = "7*3") {
  formulas::FormulaCalcResult result;
  result.Answer = answer;
  result.FinalFormulaString = std::move(text);
  return result;
}

// Hands out the queued questions, then repeats the last one.
class ScriptedFormulas : public formulas::IFormulaManager {
 public:
  explicit ScriptedFormulas(std::vector<float> answers)
      : _answers(answers.begin(), answers.end()) {}
  bool HasFormulas() const override { return !_answers.empty(); }
  formulas::FormulaCalcResult UseNextFormula() override {
    ++draws;
    const float answer = _answers.front();
    // Answers {3, 5} are drawn as 3, 5, 5 and so on; front() above needs at least one answer in
    // the queue.
    if (_answers.size() > 1) _answers.pop_front();
    return Question(answer, "6*" + std::to_string(draws));
  }
  int draws = 0;

 private:
  std::deque<float> _answers;
};

class RecordingRequester : public IQuizRequester {
 public:
  void RequestedQuizAnswered(bool correct, float answer,
                             const MathInputFieldModel::MathInputInfoData&,
                             const formulas::FormulaCalcResult&) override {
    // The cast drops any fraction, so a right 2.5 is logged as "right 2".
    calls.push_back(std::string(correct ? "right " : "wrong ") +
                    std::to_string(static_cast<int>(answer)));
  }
  void RequestedQuizRemoved() override { calls.push_back("removed"); }
  void RequestedErrorRemoved() override { calls.push_back("error removed"); }
  std::vector<std::string> calls;
};

}  // namespace sumfire::testing
