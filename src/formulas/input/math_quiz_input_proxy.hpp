#pragma once
// Arbitrates the answer field between requesters: one requester holds the question and one
// holds the error at a time; the field's answers, removals and error ends go back to the
// requester that holds them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "formulas/formula.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "localization/localized_string.hpp"

namespace sumfire::formulas {
class IFormulaManager;
}

namespace sumfire {

class IQuizRequester {
 public:
  virtual ~IQuizRequester() = default;
  virtual void RequestedQuizAnswered(bool correctAnswer, float answer,
                                     const MathInputFieldModel::MathInputInfoData& inputInfoData,
                                     const formulas::FormulaCalcResult& quizFormula) = 0;
  virtual void RequestedQuizRemoved() = 0;
  virtual void RequestedErrorRemoved() = 0;
};

class MathQuizInputProxy {
 public:
  // Draws made for one request before giving up on formulas whose answers are not finite.
  static constexpr int MAX_FORMULA_DRAWS = 16;

  // The field is held weakly (its owner destroys it); the formula manager is shared with the
  // owner, which keeps it for the level.
  MathQuizInputProxy(const std::shared_ptr<MathInputFieldModel>& inputModel,
                     std::shared_ptr<formulas::IFormulaManager> formulaRequester);
  ~MathQuizInputProxy();
  MathQuizInputProxy(const MathQuizInputProxy&) = delete;
  MathQuizInputProxy& operator=(const MathQuizInputProxy&) = delete;

  // Sets up the next formula for this requester; none when another requester holds the
  // question, a question is shown, or there is no field or formula.
  std::optional<formulas::FormulaCalcResult> RequestQuizFormula(IQuizRequester* requester);
  bool RequestError(IQuizRequester* requester, const localization::LocalizedString& message,
                    float timeInSeconds);
  bool RequestReleaseError(IQuizRequester* requester);
  bool RequestEmptyQuiz(IQuizRequester* requester);

  bool HasError() const;
  bool IsCurrentQuizDisplayer(const IQuizRequester* requester) const {
    return requester != nullptr && requester == _currentQuizRequester;
  }
  bool IsCurrentErrorDisplayer(const IQuizRequester* requester) const {
    return requester != nullptr && requester == _currentErrorRequester;
  }
  bool HasTags() const;
  bool HasAnyOfTags(const std::vector<std::string>& tags) const;

  // A requester that goes away calls this: it no longer holds the question or the error.
  void ForgetRequester(const IQuizRequester* requester);

  std::shared_ptr<MathInputFieldModel> InputModel() const { return _inputModel.lock(); }
  // Unsubscribes and drops every reference; afterwards every request is refused.
  void Clean();

 private:
  void OnAnswerGiven(bool correct, float answer, const MathInputFieldModel::MathInputInfoData& info,
                     const formulas::FormulaCalcResult& formula);
  void OnQuizRemoved();
  void OnErrorEnded();

  std::weak_ptr<MathInputFieldModel> _inputModel;
  std::shared_ptr<formulas::IFormulaManager> _formulaRequester;
  IQuizRequester* _currentQuizRequester = nullptr;
  IQuizRequester* _currentErrorRequester = nullptr;
  // Counts the questions and errors handed out, so a handler that asks again is kept.
  std::uint64_t _quizGeneration = 0;
  std::uint64_t _errorGeneration = 0;
  engine::Subscription _answerGiven;
  engine::Subscription _quizRemoved;
  engine::Subscription _errorEnded;
};

}  // namespace sumfire
