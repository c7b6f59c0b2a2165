/*
 * Runs a question from setup to removal and, separately, a timed error that blocks answers.
 * SetupFieldQuiz stores the question, draws its fake answers and announces both; SubmitAnswer
 * judges, counts and announces the answer, then empties the field. CauseError starts a countdown
 * driven by the clock's frame ticks, and ReleaseError ends it, early or when the time is up. State
 * is changed before the matching event is raised, so listeners read the new state.
 */
#include "formulas/input/math_input_field_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/model_tags.hpp"
#include "services/analytics/analytics_globals.hpp"

namespace sumfire {
namespace {

constexpr std::int32_t kCounterMax = std::numeric_limits<std::int32_t>::max();

// Holding at the maximum avoids signed overflow, which is undefined in C++.
void Increment(std::int32_t& counter) {
  if (counter < kCounterMax) ++counter;
}

bool Contains(const std::vector<float>& values, float value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The next value above (or below) d: d ± 1, or the neighbouring float where ± 1 is lost to
// rounding (large magnitudes).
float Step(float d, bool upwards) {
  const float next = upwards ? d + 1.0f : d - 1.0f;
  if (next != d) return next;
  return std::nextafter(d, upwards ? std::numeric_limits<float>::infinity()
                                   : -std::numeric_limits<float>::infinity());
}

// Fakes are compared exactly, but the right answer with the tolerance SubmitAnswer uses, so a fake
// that passes cannot be judged correct.
bool IsTaken(float d, float answer, const std::vector<float>& fakes) {
  return Contains(fakes, d) || engine::Approximately(d, answer);
}

// Climbs from the candidate past taken values; when that runs out of steps or finite values,
// searches downwards from the answer instead. None when both fail.
std::optional<float> FreeCandidate(float candidate, float answer, const std::vector<float>& fakes) {
  float d = candidate;
  for (int step = 0; step < MathInputFieldModel::MAX_FAKE_ANSWER_STEPS && std::isfinite(d);
       ++step) {
    if (!IsTaken(d, answer, fakes)) return d;
    d = Step(d, true);
  }
  // The answer itself is taken, so this search starts one step below it.
  d = Step(answer, false);
  for (int step = 0; step < MathInputFieldModel::MAX_FAKE_ANSWER_STEPS && std::isfinite(d);
       ++step) {
    if (!IsTaken(d, answer, fakes)) return d;
    d = Step(d, false);
  }
  return std::nullopt;
}

}  // namespace

void MathInputFieldModel::MathInputInfoData::RegisterCorrectAnswer() {
  Increment(ConsecutiveCorrectAnswers);
  Increment(TotalCorrectAnswers);
  ConsecutiveIncorrectAnswers = 0;
  // Taken after the increment, so the record includes the current answer.
  RecordConsecutiveCorrectAnswers =
      std::max(RecordConsecutiveCorrectAnswers, ConsecutiveCorrectAnswers);
}

void MathInputFieldModel::MathInputInfoData::RegisterIncorrectAnswer() {
  Increment(ConsecutiveIncorrectAnswers);
  Increment(TotalIncorrectAnswers);
  ConsecutiveCorrectAnswers = 0;
  RecordConsecutiveIncorrectAnswers =
      std::max(RecordConsecutiveIncorrectAnswers, ConsecutiveIncorrectAnswers);
}

MathInputFieldModel::MathInputFieldModel(
    const std::shared_ptr<TimekeeperModel>& timekeeperModel,
    const std::shared_ptr<AudioManagerModel>& audioManagerModel, std::int32_t randomSeed)
    : _timekeeperModel(timekeeperModel),
      _audioManagerModel(audioManagerModel),
      _random(randomSeed),
      _errorMessage(std::string()) {
  _modelTags = AddComponent<ModelTags>();
}

MathInputFieldModel::~MathInputFieldModel() {
  StopListeningToClock();
}

std::shared_ptr<ModelTags> MathInputFieldModel::Tags() const {
  return IsDestroyed() ? nullptr : _modelTags;
}

void MathInputFieldModel::SetFakeAnswersAmount(int newAmount) {
  _fakeAnswersToGenerateAmount = std::clamp(newAmount, 0, MAX_FAKE_ANSWERS_AMOUNT);
}

float MathInputFieldModel::ErrorTimeLeft() const {
  // With no error both times are 0, which reads as unlocked. A frame that overshoots the end gives
  // 0 and not a negative time.
  return std::max(_secondsToWait - _secondsWaited, 0.0f);
}

std::vector<float> MathInputFieldModel::GenerateFakeAnswers(float answer, int amount,
                                                            formulas::SeededRandom& generator) {
  const std::size_t length =
      static_cast<std::size_t>(std::clamp(amount, 0, MAX_FAKE_ANSWERS_AMOUNT));
  // The zeros also act as taken values: the slot being filled still holds 0 during its own search,
  // so 0 is passed over. For answer 1, a draw of -1 gives 0, which is taken, then 1, which is the
  // answer, and settles on 2.
  std::vector<float> fakes(length, 0.0f);
  // Answer 12 gives 4.8 and draw bounds of -5 and 5; answer 50 gives 7.5 and bounds of -8 and 8. A
  // negative answer gives a negative spread, so -12 is rounded up to -4 and made 4 below.
  const float spread = answer < 20.0f ? 0.4f * answer : 0.15f * answer;
  // The draw range stays well inside 32 bits whatever the answer's size.
  const double ceiling = std::fabs(std::ceil(static_cast<double>(spread)));
  const std::int32_t m =
      std::isfinite(ceiling) ? static_cast<std::int32_t>(std::min(ceiling, double{1 << 30})) : 0;
  std::size_t filled = length;
  for (std::size_t i = 0; i < 3; ++i) {
    // Drawn even for slots that are not wanted, so the number of fakes does not shift the draws of
    // later questions.
    const std::int32_t c = generator.Next(-m, m);
    // An offset of 0 would offer the right answer itself.
    const float candidate = c == 0 ? answer + 1.0f : answer + static_cast<float>(c);
    if (i >= length || !std::isfinite(answer)) continue;
    if (auto free = FreeCandidate(candidate, answer, fakes)) {
      fakes[i] = *free;
    } else if (filled == length) {
      // Marks the first slot without a free value. The list is cut there, so its placeholder 0 is
      // not offered.
      filled = i;
    }
  }
  // Checked only after the loop, so this case uses up three draws as well.
  if (!std::isfinite(answer)) return {};
  fakes.resize(std::min(filled, length));
  return fakes;
}

bool MathInputFieldModel::SetupFieldQuiz(const formulas::FormulaCalcResult& formulaToQuiz) {
  if (IsDestroyed()) return false;
  if (!std::isfinite(formulaToQuiz.Answer)) {
    engine::Log::Warning(
        engine::Format("MathInputFieldModel: the answer of \"{0}\" is not a "
                       "finite number; the question is not shown.",
                       formulaToQuiz.FinalFormulaString));
    return false;
  }
  // Listeners hear the removal of the old question before the setup of the new one.
  if (IsDisplayingQuiz()) EmptyQuiz();
  _currentQuizFormula = formulaToQuiz;
  _currentFakeAnswers =
      GenerateFakeAnswers(formulaToQuiz.Answer, _fakeAnswersToGenerateAmount, _random);
  // Handlers get copies, because one of them may empty or replace the question while the event is
  // still being raised.
  const formulas::FormulaCalcResult question = *_currentQuizFormula;
  const std::vector<float> fakes = _currentFakeAnswers;
  _formulaToQuizSetupEvent.Raise(question, fakes);
  return true;
}

void MathInputFieldModel::EmptyQuiz() {
  if (!IsDisplayingQuiz()) return;
  // Cleared before the event, so listeners already find the field empty.
  _currentQuizFormula.reset();
  _currentFakeAnswers.clear();
  _formulaToQuizRemovedEvent.Raise();
}

void MathInputFieldModel::SubmitAnswer(float answer) {
  if (IsDestroyed() || !IsDisplayingQuiz() || IsLocked()) return;
  const formulas::FormulaCalcResult question = *_currentQuizFormula;
  const bool correct = engine::Approximately(answer, question.Answer);
  if (correct)
    _inputInfoData.RegisterCorrectAnswer();
  else
    _inputInfoData.RegisterIncorrectAnswer();
  // The answer is counted before this point, so analytics and the event below carry totals that
  // include it.
  services::AnswerAnalyticsData analytics;
  analytics.GivenAnswer = answer;
  analytics.FakeAnswers = _currentFakeAnswers;
  analytics.ConsecutiveCorrect = _inputInfoData.ConsecutiveCorrectAnswers;
  analytics.ConsecutiveIncorrect = _inputInfoData.ConsecutiveIncorrectAnswers;
  analytics.TotalCorrect = _inputInfoData.TotalCorrectAnswers;
  analytics.TotalIncorrect = _inputInfoData.TotalIncorrectAnswers;
  services::AnalyticsGlobals::SendAnsweredEquationEvent(analytics, question);
  const MathInputInfoData info = _inputInfoData;
  if (auto audio = _audioManagerModel.lock())
    audio->PlaySoloAudio(correct ? AudioGlobals::EFFECT_RIGHT : AudioGlobals::EFFECT_WRONG,
                         AudioGlobals::EFFECTS_STATION_NO_PITCH);
  _answerGivenEvent.Raise(correct, answer, info, question);
  // One answer uses up the question, whether it was right or wrong.
  EmptyQuiz();
}

void MathInputFieldModel::CauseError(const localization::LocalizedString& message,
                                     float errorForSeconds) {
  if (IsDestroyed()) return;
  // A running error is ended first, so its ended event comes before the new started event.
  if (!engine::Approximately(ErrorTimeLeft(), 0.0f)) ReleaseError();
  // A negative or non-finite duration becomes 0: answers are not blocked, and the next frame tick
  // ends the error.
  _secondsToWait = std::isfinite(errorForSeconds) ? std::max(errorForSeconds, 0.0f) : 0.0f;
  _secondsWaited = 0;
  _errorMessage = message;
  // An error of 0 seconds is not released above, yet may still be listening for its first tick.
  StopListeningToClock();
  if (auto clock = _timekeeperModel.lock()) {
    _tick =
        clock->ListenToFrameTick(engine::Lifetime::Of(WeakSelf()), [this](float dt, float scale) {
          if (!IsDestroyed()) OnFrameTick(dt, scale);
        });
  }
  _errorStartedEvent.Raise();
}

// Has no check for a running error, so the ended event is raised on each call.
void MathInputFieldModel::ReleaseError() {
  StopListeningToClock();
  _secondsToWait = 0;
  _secondsWaited = 0;
  _errorMessage = localization::LocalizedString(std::string());
  _errorEndedEvent.Raise();
}

void MathInputFieldModel::OnFrameTick(float deltaTime, float timeScale) {
  const float previous = _secondsWaited;
  _secondsWaited += deltaTime * timeScale;
  // The frame that ends the error gives no tick, whichever way the summed frame times round.
  const bool ending = engine::Approximately(ErrorTimeLeft(), 0.0f);
  // An error of 3 s with frames of 0.5 s ticks at 0.5 (the first frame), 1 and 2; the frame that
  // reaches 3 releases it without a tick. A frame that crosses several whole seconds gives one
  // tick.
  if (!ending && (std::floor(previous) != std::floor(_secondsWaited) ||
                  engine::Approximately(previous, 0.0f))) {
    if (auto audio = _audioManagerModel.lock())
      audio->PlaySoloAudio(AudioGlobals::EFFECT_ALARM_LOOP, AudioGlobals::EFFECTS_STATION_NO_PITCH);
    _errorTickEvent.Raise();
  }
  if (ending) ReleaseError();
}

void MathInputFieldModel::StopListeningToClock() {
  _tick.Reset();
}

void MathInputFieldModel::OnModelReady() {
  if (auto audio = _audioManagerModel.lock())
    audio->PlaySoloAudio(AudioGlobals::EFFECT_INPUT_CONSTRUCTION_SOUND,
                         AudioGlobals::EFFECTS_STATION);
  // A question set up before the model was ready is removed here; with none this does nothing.
  EmptyQuiz();
}

void MathInputFieldModel::OnModelDestroy() {
  // Frame ticks end before the clock and audio references are dropped.
  StopListeningToClock();
  _timekeeperModel.reset();
  _audioManagerModel.reset();
}

}  // namespace sumfire
