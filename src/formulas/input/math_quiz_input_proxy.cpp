/*
 * Lets several requesters share one answer field by remembering who holds the question and who
 * holds the error, each separately. A request is checked against the current holder and the
 * field's state before it reaches the field. Events then come back from the field and are passed
 * to the holder, and the removal or end event is what normally frees the place. Counters of
 * granted requests keep a holder that asks again from inside its own handler.
 */
#include "formulas/input/math_quiz_input_proxy.hpp"

#include <cmath>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "formulas/formula_manager.hpp"
#include "framework/world/model_tags.hpp"

namespace sumfire {

// The handlers capture this, so the subscriptions are kept as members and released in Clean, which
// the destructor calls. With a null model nothing is subscribed and requests are refused.
MathQuizInputProxy::MathQuizInputProxy(const std::shared_ptr<MathInputFieldModel>& inputModel,
                                       std::shared_ptr<formulas::IFormulaManager> formulaRequester)
    : _inputModel(inputModel), _formulaRequester(std::move(formulaRequester)) {
  if (!inputModel) return;
  _errorEnded = inputModel->ErrorEndedEvent().Subscribe([this] { OnErrorEnded(); });
  _answerGiven = inputModel->AnswerGivenEvent().Subscribe(
      [this](bool correct, float answer, const MathInputFieldModel::MathInputInfoData& info,
             const formulas::FormulaCalcResult& formula) {
        OnAnswerGiven(correct, answer, info, formula);
      });
  _quizRemoved = inputModel->FormulaToQuizRemovedEvent().Subscribe([this] { OnQuizRemoved(); });
}

MathQuizInputProxy::~MathQuizInputProxy() {
  Clean();
}

// Holders are dropped without being told: neither RequestedQuizRemoved nor RequestedErrorRemoved
// is called from here.
void MathQuizInputProxy::Clean() {
  _answerGiven.Reset();
  _quizRemoved.Reset();
  _errorEnded.Reset();
  _inputModel.reset();
  _formulaRequester.reset();
  _currentQuizRequester = nullptr;
  _currentErrorRequester = nullptr;
}

std::optional<formulas::FormulaCalcResult> MathQuizInputProxy::RequestQuizFormula(
    IQuizRequester* requester) {
  // All these refusals come before UseNextFormula, so a request turned down here does not use up a
  // formula.
  if (requester == nullptr) return std::nullopt;
  if (_currentQuizRequester != nullptr && _currentQuizRequester != requester) return std::nullopt;
  auto field = _inputModel.lock();
  if (!field || field->IsDestroyed() || !_formulaRequester) return std::nullopt;
  if (field->IsDisplayingQuiz() || !_formulaRequester->HasFormulas()) return std::nullopt;
  // A formula whose answer is no finite number is drawn again (a bounded number of times).
  for (int draw = 0; draw < MAX_FORMULA_DRAWS; ++draw) {
    formulas::FormulaCalcResult formula = _formulaRequester->UseNextFormula();
    if (!std::isfinite(formula.Answer)) continue;
    if (!field->SetupFieldQuiz(formula)) return std::nullopt;
    // The holder is recorded only once the field has accepted the formula, so a failed setup
    // leaves the place as it was.
    _currentQuizRequester = requester;
    ++_quizGeneration;
    return formula;
  }
  engine::Log::Warning(engine::Format(
      "MathQuizInputProxy: {0} formulas in a row had no finite answer; no question is shown.",
      MAX_FORMULA_DRAWS));
  return std::nullopt;
}

bool MathQuizInputProxy::RequestError(IQuizRequester* requester,
                                      const localization::LocalizedString& message,
                                      float timeInSeconds) {
  if (requester == nullptr) return false;
  if (_currentErrorRequester != nullptr && _currentErrorRequester != requester) return false;
  auto field = _inputModel.lock();
  if (!field || field->IsDestroyed()) return false;
  _currentErrorRequester = requester;
  field->CauseError(message, timeInSeconds);
  // CauseError may end a running error of the same requester first, which clears the holder.
  _currentErrorRequester = requester;
  // Tells an OnErrorEnded that is still running that its handler has asked for a new error.
  ++_errorGeneration;
  return true;
}

bool MathQuizInputProxy::RequestReleaseError(IQuizRequester* requester) {
  if (!IsCurrentErrorDisplayer(requester)) return false;
  auto field = _inputModel.lock();
  // A lock counts as well as an error. The holder is not cleared here; OnErrorEnded does that when
  // the field reports the end.
  if (!field || !(field->HasError() || field->IsLocked())) return false;
  field->ReleaseError();
  return true;
}

bool MathQuizInputProxy::RequestEmptyQuiz(IQuizRequester* requester) {
  if (!IsCurrentQuizDisplayer(requester)) return false;
  auto field = _inputModel.lock();
  if (!field || !field->IsDisplayingQuiz()) return false;
  // OnQuizRemoved frees the holder when the field reports the removal.
  field->EmptyQuiz();
  return true;
}

// Requesters are held as plain pointers and not owned, so one must call this before it is
// destroyed. The field itself is untouched: a question still shown keeps blocking new quiz
// requests.
void MathQuizInputProxy::ForgetRequester(const IQuizRequester* requester) {
  if (requester == nullptr) return;
  if (_currentQuizRequester == requester) _currentQuizRequester = nullptr;
  if (_currentErrorRequester == requester) _currentErrorRequester = nullptr;
}

bool MathQuizInputProxy::HasError() const {
  auto field = _inputModel.lock();
  return field && field->HasError();
}

bool MathQuizInputProxy::HasTags() const {
  auto field = _inputModel.lock();
  auto tags = field ? field->Tags() : nullptr;
  return tags && !tags->IsEmpty();
}

bool MathQuizInputProxy::HasAnyOfTags(const std::vector<std::string>& tags) const {
  auto field = _inputModel.lock();
  auto own = field ? field->Tags() : nullptr;
  return own && own->HasAnyTag(tags);
}

void MathQuizInputProxy::OnAnswerGiven(bool correct, float answer,
                                       const MathInputFieldModel::MathInputInfoData& info,
                                       const formulas::FormulaCalcResult& formula) {
  // The requester stays the holder after an answer, right or wrong, until the question is removed.
  // Without a holder the answer is not passed on.
  if (_currentQuizRequester != nullptr)
    _currentQuizRequester->RequestedQuizAnswered(correct, answer, info, formula);
}

void MathQuizInputProxy::OnQuizRemoved() {
  // If the count is 4 here and the handler sets up another question, it becomes 5, and the
  // comparison below keeps the holder. Clearing it then would leave the new question without
  // anyone to receive its answers.
  const std::uint64_t generation = _quizGeneration;
  if (_currentQuizRequester != nullptr) _currentQuizRequester->RequestedQuizRemoved();
  // A requester may already have set up the next question from inside its handler.
  if (_quizGeneration == generation) _currentQuizRequester = nullptr;
}

void MathQuizInputProxy::OnErrorEnded() {
  // Uses the error counter in the same way, independently of the question.
  const std::uint64_t generation = _errorGeneration;
  if (_currentErrorRequester != nullptr) _currentErrorRequester->RequestedErrorRemoved();
  if (_errorGeneration == generation) _currentErrorRequester = nullptr;
}

}  // namespace sumfire
