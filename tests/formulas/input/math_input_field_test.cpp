/*
 * Tests the answer field without a screen: how it makes fake answers, judges an answer, locks
 * during an error, and works with the proxy and the data tracker. A question enters through
 * SetupFieldQuiz or the proxy, and SubmitAnswer announces the result before the question is
 * removed. The proxy passes these events to the requester that holds the question, and the tracker
 * turns them into records. Time moves only when a test calls FrameTick on the clock, so durations
 * are counted in frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "formulas/input/math_input_data_tracker.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "formulas/input/math_quiz_input_proxy.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/model_tags.hpp"
#include "services/analytics/analytics.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "test_support.hpp"

namespace sumfire {
namespace {

using formulas::SeededRandom;
using testing::Question;
using testing::RecordingRequester;
using testing::ScriptedFormulas;
using Info = MathInputFieldModel::MathInputInfoData;

// A sixtieth is not exact in a float and its sums drift slightly, so the checks on elapsed time
// allow a small tolerance.
constexpr float kFrame = 1.0f / 60.0f;

// The default seed is fixed, so the fake answers are the same on each run.
std::shared_ptr<MathInputFieldModel> MakeField(const std::shared_ptr<TimekeeperModel>& clock,
                                               std::int32_t seed = 1010) {
  return MakeModel<MathInputFieldModel>(clock, nullptr, seed);
}

// One call to Destroy can leave a model not yet destroyed. The second finishes it at once for a
// field that has no view linked.
void DestroyUnlinked(BaseModel& model) {
  model.Destroy();
  model.Destroy();
}

// Fake answers are distinct, never the right answer, never 0, finite; and the generator moved
// by exactly three draws.
TEST(FakeAnswers, AreDistinctNeverTheAnswerNeverZeroAndAlwaysTakeThreeDraws) {
  const float big = 16777216.0f;  // 2^24: from here on d + 1 == d for some d
  // Covers both signs, zero, fractions, numbers so large that adding 1 changes nothing, and the
  // ends of the float range, where a step outwards could overflow to infinity.
  const float values[] = {10,
                          1,
                          0,
                          100,
                          20,
                          19,
                          -7,
                          -1,
                          0.5f,
                          2.5f,
                          -0.25f,
                          1e8f,
                          big,
                          2 * big,
                          3e38f,
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max()};
  for (float answer : values) {
    for (int amount = 0; amount <= 3; ++amount) {
      SCOPED_TRACE(::testing::Message() << "answer " << answer << " amount " << amount);
      // Two generators with one seed: the first is used by the call, the second is moved by hand,
      // so their next numbers show how far the call went.
      SeededRandom generator(77), reference(77);
      const std::vector<float> fakes =
          MathInputFieldModel::GenerateFakeAnswers(answer, amount, generator);
      ASSERT_EQ(fakes.size(), static_cast<std::size_t>(amount));
      std::set<float> seen;
      for (float fake : fakes) {
        EXPECT_TRUE(std::isfinite(fake));
        // This also rules out a fake that differs from the answer by rounding alone, which a plain
        // comparison would let pass.
        EXPECT_FALSE(engine::Approximately(fake, answer)) << fake;
        EXPECT_NE(fake, 0.0f);
        EXPECT_TRUE(seen.insert(fake).second) << "duplicate " << fake;
      }
      // Three draws are expected even for an amount of 0, so the number of fakes wanted does not
      // shift what the same generator gives afterwards.
      for (int i = 0; i < 3; ++i) reference.Next(0, 2);
      EXPECT_EQ(generator.NextU32(), reference.NextU32());
    }
  }
}

TEST(FakeAnswers, FollowTheSpreadOfTheAnswer) {
  struct Case {
    float answer;
    float low, high;  // first candidates, before climbing past collisions
  };
  // 10: spread 4; 19: 0.4 × 19 = 7.6 -> 8; 20: 0.15 × 20 = 3; 100: the 32-bit product is
  // slightly above 15 -> 16.
  const Case cases[] = {{10, 6, 13}, {19, 11, 26}, {20, 17, 22}, {100, 84, 115}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    bool reachedLow = false, reachedHigh = false;
    // The widest range, 84 to 115, has 32 numbers. 300 seeds with three fakes each give 900
    // values, plenty to meet both ends.
    for (std::int32_t seed = 0; seed < 300; ++seed) {
      SeededRandom generator(seed);
      for (float fake : MathInputFieldModel::GenerateFakeAnswers(c.answer, 3, generator)) {
        EXPECT_GE(fake, c.low);
        EXPECT_LE(fake, c.high + 3);  // at most three climbs past the others
        reachedLow = reachedLow || fake == c.low;
        // A collision only moves a value upwards. The low end must therefore be met exactly, while
        // the high end may also be passed.
        reachedHigh = reachedHigh || fake >= c.high;
      }
    }
    EXPECT_TRUE(reachedLow);
    EXPECT_TRUE(reachedHigh);
  }
  SeededRandom generator(5);
  // A spread of 0 makes each candidate 0, whatever the seed. The first climbs to 1, the second
  // goes past it to 2, and the third ends at 3.
  EXPECT_EQ(MathInputFieldModel::GenerateFakeAnswers(0, 3, generator),
            (std::vector<float>{1, 2, 3}));
  // 1: draws are -1 or 0; -1 gives 0, taken by an empty slot, and climbs past 1.
  for (std::int32_t seed = 0; seed < 50; ++seed) {
    SeededRandom g(seed);
    for (float fake : MathInputFieldModel::GenerateFakeAnswers(1, 3, g)) EXPECT_GE(fake, 2.0f);
  }
  SeededRandom nan(5);
  // NaN is the exception to the rule that the amount asked for is returned: the result is empty.
  EXPECT_TRUE(MathInputFieldModel::GenerateFakeAnswers(std::nanf(""), 3, nan).empty());
}

TEST(MathInputField, AmountIsClampedAndTwoFieldsWithOneSeedAgree) {
  auto clock = MakeModel<TimekeeperModel>();
  auto a = MakeField(clock, 42), b = MakeField(clock, 42);
  EXPECT_EQ(a->FakeAnswersToGenerateAmount(), 2);
  a->SetFakeAnswersAmount(5);
  EXPECT_EQ(a->FakeAnswersToGenerateAmount(), 3);
  a->SetFakeAnswersAmount(-1);
  EXPECT_EQ(a->FakeAnswersToGenerateAmount(), 0);
  // Back to the default of 2, because b was never changed and the lists below can only match if
  // both fields make the same number of fakes.
  a->SetFakeAnswersAmount(2);
  // Several questions in a row, because the two generators must stay in step after each one and
  // not just at the start.
  for (float answer : {12.0f, 7.0f, 45.0f}) {
    a->SetupFieldQuiz(Question(answer));
    b->SetupFieldQuiz(Question(answer));
    EXPECT_EQ(a->CurrentFakeAnswers(), b->CurrentFakeAnswers());
  }
}

TEST(MathInputField, JudgesAnswersCountsStreaksAndAnnouncesInOrder) {
  auto capture = std::make_shared<services::CapturingAnalytics>();
  // The analytics service is one shared instance, so the sinks set here stay in place until the
  // reset at the end of the test.
  services::AnalyticsService::Instance().SetSinks({capture});
  auto clock = MakeModel<TimekeeperModel>();
  auto field = MakeField(clock);
  std::vector<std::string> order;
  auto setup = field->FormulaToQuizSetupEvent().Subscribe(
      [&](const formulas::FormulaCalcResult&, const std::vector<float>& fakes) {
        order.push_back("setup " + std::to_string(fakes.size()));
      });
  auto answered = field->AnswerGivenEvent().Subscribe(
      [&](bool correct, float, const Info&, const formulas::FormulaCalcResult&) {
        EXPECT_TRUE(field->IsDisplayingQuiz());  // still shown while listeners run
        order.push_back(correct ? "right" : "wrong");
      });
  // By the time of this event the question and its fakes are already gone, unlike in the answer
  // event above, where the question is still up.
  auto removed = field->FormulaToQuizRemovedEvent().Subscribe([&] {
    EXPECT_FALSE(field->IsDisplayingQuiz());
    EXPECT_TRUE(field->CurrentFakeAnswers().empty());
    order.push_back("removed");
  });

  // Were this counted, the first step would end with two right answers instead of one, and six
  // analytics events would be captured.
  field->SubmitAnswer(21);  // no question: ignored
  struct Step {
    float given;
    Info after;
  };
  // {record right, record wrong, right in a row, wrong in a row, total right, total wrong}
  const Step steps[] = {{21, {1, 0, 1, 0, 1, 0}},
                        {21.0000005f, {2, 0, 2, 0, 2, 0}},
                        {20, {2, 1, 0, 1, 2, 1}},
                        {22, {2, 2, 0, 2, 2, 2}},
                        {21, {2, 2, 1, 0, 3, 2}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.given);
    // Answering removes the question, so each step needs a new one.
    field->SetupFieldQuiz(Question(21));
    field->SubmitAnswer(step.given);
    EXPECT_EQ(field->InputInfoData(), step.after);
  }
  // Five questions with three entries each: setup, judgement, removal. The third question takes
  // entries 6 to 8, so its wrong answer is entry 7.
  ASSERT_EQ(order.size(), 15u);
  EXPECT_EQ(order[0], "setup 2");
  EXPECT_EQ(order[1], "right");
  EXPECT_EQ(order[2], "removed");
  EXPECT_EQ(order[7], "wrong");
  ASSERT_EQ(capture->Count(services::AnalyticsGlobals::ANSWERED_EQUATION_EVENT), 5u);
  const auto* last = capture->Last(services::AnalyticsGlobals::ANSWERED_EQUATION_EVENT);
  EXPECT_EQ(last->Parameters[0].Value, services::AnalyticsValue(21.0f));
  EXPECT_EQ(last->Parameters[1].Value, services::AnalyticsValue(true));
  // Undoes the change to the shared service, so later tests do not report into this test's
  // capture.
  services::AnalyticsService::Instance().ResetSinks();
}

TEST(MathInputField, ErrorCountsDownWithTheClocksTimeScaleAndLocksAnswers) {
  for (float timeScale : {1.0f, 0.5f}) {
    SCOPED_TRACE(timeScale);
    auto clock = MakeModel<TimekeeperModel>();
    clock->TimeScale = timeScale;
    auto field = MakeField(clock);
    int ended = 0;
    std::vector<int> tickFrames;
    int frame = 0;
    // Stores the number of the frame in which each tick came. The loop raises the number before it
    // moves the clock, so the first frame is 1.
    auto tick = field->ErrorTickEvent().Subscribe([&] { tickFrames.push_back(frame); });
    auto end = field->ErrorEndedEvent().Subscribe([&] { ++ended; });
    field->SetupFieldQuiz(Question(9));
    field->CauseError(localization::LocalizedString("Oops"), 2.0f);
    EXPECT_TRUE(field->HasError());
    EXPECT_TRUE(field->IsLocked());
    field->SubmitAnswer(9);  // locked: ignored
    EXPECT_TRUE(field->IsDisplayingQuiz());
    // The limit ends the loop if the error never does, and the frame check below then fails
    // instead of the test hanging.
    while (ended == 0 && frame < 1000) {
      ++frame;
      clock->FrameTick(kFrame);
    }
    // Two seconds are 120 frames at full speed. At a time scale of 0.5 each frame counts half,
    // which makes 240.
    const long expectedFrames = std::lround(120 / timeScale);
    EXPECT_NEAR(frame, expectedFrames, 1);
    // A two-second error ticks once in its first frame and once when a second is left, but not
    // when it reaches zero.
    ASSERT_EQ(tickFrames.size(), 2u);
    EXPECT_EQ(tickFrames[0], 1);
    EXPECT_NEAR(tickFrames[1], std::lround(60 / timeScale), 1);
    EXPECT_FALSE(field->HasError());
    EXPECT_FALSE(field->IsLocked());
    field->SubmitAnswer(9);
    EXPECT_EQ(field->InputInfoData().TotalCorrectAnswers, 1);
    // With the error over, the field no longer listens to the clock, so an idle field costs
    // nothing per frame.
    EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
  }
}

TEST(MathInputField, AnEmptyErrorMessageStillLocksAndANewErrorEndsTheOldOne) {
  auto clock = MakeModel<TimekeeperModel>();
  auto field = MakeField(clock);
  int started = 0, ended = 0;
  auto s = field->ErrorStartedEvent().Subscribe([&] { ++started; });
  auto e = field->ErrorEndedEvent().Subscribe([&] { ++ended; });
  field->SetupFieldQuiz(Question(4));
  field->CauseError(localization::LocalizedString(""), 1.0f);
  // HasError depends on there being a message, while the lock does not, so HasError alone does not
  // tell whether an answer will be accepted.
  EXPECT_FALSE(field->HasError());  // nothing to show
  field->SubmitAnswer(4);
  EXPECT_TRUE(field->IsDisplayingQuiz());  // but the lock holds
  // The running error is ended before the new one starts, which keeps starts and ends in pairs:
  // two started, one ended, one still running.
  field->CauseError(localization::LocalizedString("again"), 1.0f);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(ended, 1);
  // Ends the error by hand. The clock has not moved in this test, so the countdown cannot have
  // done it.
  field->ReleaseError();
  EXPECT_EQ(ended, 2);
  field->SubmitAnswer(4);
  EXPECT_FALSE(field->IsDisplayingQuiz());
}

TEST(MathInputField, AQuestionWithoutAFiniteAnswerIsNeverShown) {
  auto clock = MakeModel<TimekeeperModel>();
  auto field = MakeField(clock);
  engine::ScopedLogCapture log(true);
  EXPECT_FALSE(field->SetupFieldQuiz(Question(std::numeric_limits<float>::infinity())));
  EXPECT_FALSE(field->IsDisplayingQuiz());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "not a finite number"));

  // The proxy draws again.
  auto formulas = std::make_shared<ScriptedFormulas>(std::vector<float>{std::nanf(""), 12});
  MathQuizInputProxy proxy(field, formulas);
  RecordingRequester requester;
  auto result = proxy.RequestQuizFormula(&requester);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->Answer, 12);
  EXPECT_EQ(formulas->draws, 2);
}

TEST(QuizProxy, ServesOneRequesterAtATimeAndForwardsToTheHolder) {
  auto clock = MakeModel<TimekeeperModel>();
  auto field = MakeField(clock);
  auto formulas = std::make_shared<ScriptedFormulas>(std::vector<float>{5, 6, 7});
  MathQuizInputProxy proxy(field, formulas);
  RecordingRequester first, second;

  ASSERT_TRUE(proxy.RequestQuizFormula(&first).has_value());
  EXPECT_TRUE(proxy.IsCurrentQuizDisplayer(&first));
  // A refused request returns nothing and leaves the question on show as it is, so the 5 submitted
  // below is still right.
  EXPECT_FALSE(proxy.RequestQuizFormula(&second).has_value());  // held by the first
  EXPECT_FALSE(proxy.RequestQuizFormula(&first).has_value());   // a question is shown
  EXPECT_FALSE(proxy.RequestEmptyQuiz(&second));
  field->SubmitAnswer(5);
  // The holder hears the result first and the removal second, and then no longer holds the field.
  EXPECT_EQ(first.calls, (std::vector<std::string>{"right 5", "removed"}));
  EXPECT_FALSE(proxy.IsCurrentQuizDisplayer(&first));

  ASSERT_TRUE(proxy.RequestQuizFormula(&second).has_value());
  // Only the holder may empty the field; the same call was refused above while the first requester
  // held it. Emptying reports a removal but no answer.
  EXPECT_TRUE(proxy.RequestEmptyQuiz(&second));
  EXPECT_EQ(second.calls, std::vector<std::string>{"removed"});

  // Errors: one holder; a refused request leaves the running error alone.
  EXPECT_TRUE(proxy.RequestError(&first, localization::LocalizedString("x"), 2));
  EXPECT_FALSE(proxy.RequestError(&second, localization::LocalizedString("y"), 2));
  EXPECT_FALSE(proxy.RequestReleaseError(&second));
  EXPECT_TRUE(proxy.HasError());
  EXPECT_TRUE(proxy.RequestError(&first, localization::LocalizedString("z"), 2));  // replaces
  EXPECT_TRUE(proxy.IsCurrentErrorDisplayer(&first));
  EXPECT_EQ(field->ErrorMessage().GetTranslation(), "z");
  EXPECT_TRUE(proxy.RequestReleaseError(&first));
  EXPECT_FALSE(proxy.IsCurrentErrorDisplayer(&first));
  EXPECT_EQ(first.calls.back(), "error removed");

  // A question set up from inside the removal handler keeps its requester.
  struct Chaining : RecordingRequester {
    MathQuizInputProxy* proxy = nullptr;
    void RequestedQuizRemoved() override {
      RecordingRequester::RequestedQuizRemoved();
      proxy->RequestQuizFormula(this);
    }
  } chaining;
  chaining.proxy = &proxy;
  ASSERT_TRUE(proxy.RequestQuizFormula(&chaining).has_value());
  field->SubmitAnswer(0);
  EXPECT_TRUE(field->IsDisplayingQuiz());
  EXPECT_TRUE(proxy.IsCurrentQuizDisplayer(&chaining));
  // The proxy is given plain pointers, and chaining is declared later and so destroyed earlier. It
  // has to be forgotten first, or the proxy would be left with a dangling pointer.
  proxy.ForgetRequester(&chaining);
  EXPECT_FALSE(proxy.IsCurrentQuizDisplayer(&chaining));

  // Tags.
  EXPECT_FALSE(proxy.HasTags());
  field->Tags()->AddTag("P1");
  EXPECT_TRUE(proxy.HasTags());
  EXPECT_TRUE(proxy.HasAnyOfTags({"P2", "P1"}));
  EXPECT_FALSE(proxy.HasAnyOfTags({"P2"}));
}

TEST(QuizProxy, OutlivesItsFieldAndRefusesAfterClean) {
  auto clock = MakeModel<TimekeeperModel>();
  auto field = MakeField(clock);
  auto formulas = std::make_shared<ScriptedFormulas>(std::vector<float>{5});
  MathQuizInputProxy proxy(field, formulas);
  RecordingRequester requester;
  proxy.RequestQuizFormula(&requester);
  DestroyUnlinked(*field);
  // Drops the test's own reference too. From here on the proxy has to answer with refusals instead
  // of reaching into the field.
  field.reset();
  EXPECT_FALSE(proxy.RequestQuizFormula(&requester).has_value());
  EXPECT_FALSE(proxy.RequestError(&requester, localization::LocalizedString("x"), 1));
  EXPECT_FALSE(proxy.HasTags());

  auto other = MakeField(clock);
  MathQuizInputProxy cleaned(other, formulas);
  // Here the field is still alive, so the refusal comes from Clean alone, which also takes the
  // proxy's handler off the field's answer event.
  cleaned.Clean();
  EXPECT_FALSE(cleaned.RequestQuizFormula(&requester).has_value());
  EXPECT_EQ(other->AnswerGivenEvent().Count(), 0u);
}

TEST(MathInputDataTracker, RecordsEveryQuestionWithTheTimeToAnswer) {
  auto clock = MakeModel<TimekeeperModel>();
  clock->TimeScale = 0.5f;
  auto field = MakeField(clock);
  MathInputDataTracker tracker(field, clock);
  std::vector<MathInputTrackData> ended;
  auto sub = tracker.EndedTrackingEvent().Subscribe(
      [&](const MathInputTrackData& record) { ended.push_back(record); });

  field->SetupFieldQuiz(Question(8, "2*4"));
  // 30 frames of 1/60 s at half speed make 0.25 s, so the record holds game time and not real
  // time.
  for (int i = 0; i < 30; ++i) clock->FrameTick(kFrame);
  field->SubmitAnswer(9);
  // The clock runs on between two questions. If these frames were counted, the second record would
  // show far more than its single frame.
  for (int i = 0; i < 30; ++i) clock->FrameTick(kFrame);  // nothing tracked
  field->SetupFieldQuiz(Question(3, "9/3"));
  clock->FrameTick(kFrame);
  // A question that is taken away still ends in a record, with its time but without a user answer.
  field->EmptyQuiz();  // removed unanswered

  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[0].EquationString, "2*4");
  EXPECT_EQ(ended[0].Answer, 8);
  EXPECT_EQ(ended[0].FakeAnswers.size(), 2u);
  EXPECT_EQ(ended[0].UserAnswer, 9.0f);
  EXPECT_NEAR(ended[0].TimeToGiveAnswer, 0.25, 1e-5);
  EXPECT_TRUE(ended[0].IsFinished);
  EXPECT_FALSE(ended[1].UserAnswer.has_value());
  EXPECT_NEAR(ended[1].TimeToGiveAnswer, kFrame * 0.5, 1e-6);
  EXPECT_EQ(tracker.DataHistory().size(), 2u);

  tracker.Clean();
  // Clean must remove the tracker from both the clock and the field, since both go on living and
  // would otherwise keep calling it.
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
  EXPECT_EQ(field->FormulaToQuizSetupEvent().Count(), 0u);
}

}  // namespace
}  // namespace sumfire
