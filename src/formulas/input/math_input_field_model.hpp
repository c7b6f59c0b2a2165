#pragma once
// The answer field: one question at a time with its fake answers, the judgement of a
// submitted answer, the answer statistics and the lock after a wrong answer.
//
// The field never decides when a question is shown: a requester asks for one through the
// quiz proxy. A wrong answer is turned into a lock by the requester (CauseError); while the
// lock runs answers are ignored and the error message counts down on the view.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/event.hpp"
#include "formulas/formula.hpp"
#include "formulas/seeded_random.hpp"
#include "framework/core/base_model.hpp"
#include "localization/localized_string.hpp"

namespace sumfire {

class TimekeeperModel;
class AudioManagerModel;
class ModelTags;

class MathInputFieldModel : public BaseModel {
 public:
  static constexpr int MAX_FAKE_ANSWERS_AMOUNT = 3;
  static constexpr int DEFAULT_FAKE_ANSWERS_AMOUNT = 2;
  // Steps a fake answer may climb past taken values before the search turns downwards.
  static constexpr int MAX_FAKE_ANSWER_STEPS = 64;

  struct MathInputInfoData {
    std::int32_t RecordConsecutiveCorrectAnswers = 0;
    std::int32_t RecordConsecutiveIncorrectAnswers = 0;
    std::int32_t ConsecutiveCorrectAnswers = 0;
    std::int32_t ConsecutiveIncorrectAnswers = 0;
    std::int32_t TotalCorrectAnswers = 0;
    std::int32_t TotalIncorrectAnswers = 0;

    // Counters stop at the largest value instead of overflowing.
    void RegisterCorrectAnswer();
    void RegisterIncorrectAnswer();
    bool operator==(const MathInputInfoData&) const = default;
  };

  using AnswerHandler = std::function<void(bool, float, const MathInputInfoData&,
                                           const formulas::FormulaCalcResult&)>;
  using RequestHandler =
      std::function<void(const formulas::FormulaCalcResult&, const std::vector<float>&)>;

  MathInputFieldModel(const std::shared_ptr<TimekeeperModel>& timekeeperModel,
                      const std::shared_ptr<AudioManagerModel>& audioManagerModel,
                      std::int32_t randomSeed);
  ~MathInputFieldModel() override;

  // (correct, answer, info data, question), before the question is cleared.
  engine::Event<bool, float, const MathInputInfoData&, const formulas::FormulaCalcResult&>&
  AnswerGivenEvent() {
    return _answerGivenEvent;
  }
  // (question, fake answers) once a question is set up.
  engine::Event<const formulas::FormulaCalcResult&, const std::vector<float>&>&
  FormulaToQuizSetupEvent() {
    return _formulaToQuizSetupEvent;
  }
  // After the question was cleared.
  engine::Event<>& FormulaToQuizRemovedEvent() { return _formulaToQuizRemovedEvent; }
  engine::Event<>& ErrorStartedEvent() { return _errorStartedEvent; }
  engine::Event<>& ErrorEndedEvent() { return _errorEndedEvent; }
  // On the first tick of an error and at each whole second.
  engine::Event<>& ErrorTickEvent() { return _errorTickEvent; }

  const std::optional<formulas::FormulaCalcResult>& CurrentQuizFormula() const {
    return _currentQuizFormula;
  }
  bool IsDisplayingQuiz() const { return _currentQuizFormula.has_value(); }
  const std::vector<float>& CurrentFakeAnswers() const { return _currentFakeAnswers; }

  int FakeAnswersToGenerateAmount() const { return _fakeAnswersToGenerateAmount; }
  // Stored clamped to 0..MAX_FAKE_ANSWERS_AMOUNT; used from the next question on.
  void SetFakeAnswersAmount(int newAmount);

  const localization::LocalizedString& ErrorMessage() const { return _errorMessage; }
  // The error message has a text to show.
  bool HasError() const { return !_errorMessage.IsEmpty(); }
  float ErrorTimeLeft() const;
  // Answers are ignored: an error is running and has time left.
  bool IsLocked() const { return ErrorTimeLeft() > 0.0f; }

  const MathInputInfoData& InputInfoData() const { return _inputInfoData; }
  // The field's tags (none after teardown); a tagged field serves entities sharing a tag.
  std::shared_ptr<ModelTags> Tags() const;

  // Shows a question (emptying the previous one first) with fake answers drawn from the
  // field's generator. A question whose answer is not a finite number is refused with a
  // warning: it could never be answered.
  bool SetupFieldQuiz(const formulas::FormulaCalcResult& formulaToQuiz);
  void EmptyQuiz();
  // Ignored while no question is shown or while locked.
  void SubmitAnswer(float answer);
  void CauseError(const localization::LocalizedString& message, float errorForSeconds);
  void ReleaseError();

  // The fake answers of a question with this right answer: `amount` slots (0 to 3), always
  // three draws from the generator. Distinct, never 0, never the right answer.
  static std::vector<float> GenerateFakeAnswers(float answer, int amount,
                                                formulas::SeededRandom& generator);

 protected:
  void OnModelReady() override;
  void OnModelDestroy() override;

 private:
  void OnFrameTick(float deltaTime, float timeScale);
  void StopListeningToClock();

  std::weak_ptr<TimekeeperModel> _timekeeperModel;
  std::weak_ptr<AudioManagerModel> _audioManagerModel;
  formulas::SeededRandom _random;
  std::shared_ptr<ModelTags> _modelTags;

  std::optional<formulas::FormulaCalcResult> _currentQuizFormula;
  std::vector<float> _currentFakeAnswers;
  int _fakeAnswersToGenerateAmount = DEFAULT_FAKE_ANSWERS_AMOUNT;
  localization::LocalizedString _errorMessage;
  float _secondsToWait = 0;
  float _secondsWaited = 0;
  engine::Subscription _tick;
  MathInputInfoData _inputInfoData;

  engine::EventSource<bool, float, const MathInputInfoData&, const formulas::FormulaCalcResult&>
      _answerGivenEvent;
  engine::EventSource<const formulas::FormulaCalcResult&, const std::vector<float>&>
      _formulaToQuizSetupEvent;
  engine::EventSource<> _formulaToQuizRemovedEvent;
  engine::EventSource<> _errorStartedEvent;
  engine::EventSource<> _errorEndedEvent;
  engine::EventSource<> _errorTickEvent;
};

}  // namespace sumfire
