/*
 * Checks how answers to questions turn into bullets. The tests drive the clock by hand: a tick
 * lets the manager get a question through the proxy, the input field shows it, and the submitted
 * answer makes the manager load the tagged guns or lock the field for a time. The feature
 * processors change the bullets gained, the lock time or the number of fake answers, and their
 * Clean must undo that. The entity tracker and the localization are shared by all tests, so the
 * fixture resets them before and after each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/properties.hpp"
#include "data/records/item_data.hpp"
#include "data/records/item_feature_data.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "formulas/bullets/answer_item_sections.hpp"
#include "formulas/bullets/math_to_bullets_manager.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "formulas/input/math_quiz_input_proxy.hpp"
#include "framework/core/session_settings.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/entity_tracker.hpp"
#include "framework/world/model_tags.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "localization/localization_system.hpp"
#include "test_support.hpp"

namespace sumfire {
namespace {

using testing::ScriptedFormulas;

// Lets lock times be counted in frames: 2 seconds are 120 of them.
constexpr float kFrame = 1.0f / 60.0f;

// A gun that starts without bullets. Its registration is deferred until the tags and the bullet
// holder are in place, so that it is not listed half built.
struct Gun : EntityModel {
  explicit Gun(std::vector<std::string> tags, int magazine = 5)
      : EntityModel(DeferRegistration{}, {0, 0, 0}) {
    for (const auto& tag : tags) GetModelTags()->AddTag(tag);
    AddComponent<BulletsHolderComp>()->SetMaxBullets(magazine);
    RegisterSelfAsEntity();
  }
  int Bullets() { return GetComponent<BulletsHolderComp>()->BulletAmount(); }
};

// Builds feature data in nested form: the type at the top and the parameters in a bag of their
// own, which is set even when empty. Values are strings, so the processors have to parse the
// numbers.
data::ItemFeatureData Feature(const std::string& id, const std::string& type,
                              std::vector<std::pair<std::string, std::string>> params = {}) {
  auto properties = data::Properties::Create();
  properties->SetProperty(data::ItemFeatureData::KEY_TYPE, type);
  auto bag = data::Properties::Create();
  for (const auto& [key, value] : params) bag->SetProperty(key, value);
  properties->SetProperties(data::ItemFeatureData::KEY_PARAMS, bag);
  data::ItemFeatureData feature;
  feature.SetProperties(id, properties);
  return feature;
}

class MathToBulletsTest : public ::testing::Test {
 protected:
  // Resets the shared state before any model exists, then builds the chain from its end: the field
  // and the formulas, the proxy over both, and the manager over clock and proxy.
  void SetUp() override {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
    localization::Localization::Reset();
    EntityTracker::Instance().Reset();
    clock = MakeModel<TimekeeperModel>();
    field = MakeModel<MathInputFieldModel>(clock, nullptr, 1004);
    // The one scripted answer is 6; tests that submit a plain 6 rely on it.
    formulas = std::make_shared<ScriptedFormulas>(std::vector<float>{6});
    proxy = std::make_shared<MathQuizInputProxy>(field, formulas);
    manager = std::make_shared<MathToBulletsManager>(clock, proxy);
  }
  // Takes the chain apart in reverse. The manager may already be gone, because one test drops it
  // itself.
  void TearDown() override {
    if (manager) manager->Clean();
    manager.reset();
    proxy->Clean();
    EntityTracker::Instance().Reset();
    localization::Localization::Reset();
  }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) clock->FrameTick(kFrame);
  }
  // Ticks until a question is shown, then answers it.
  void Answer(bool right) {
    Tick();
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(field->IsDisplayingQuiz());
    const float answer = field->CurrentQuizFormula()->Answer;
    field->SubmitAnswer(right ? answer : answer + 1);
  }

  std::shared_ptr<TimekeeperModel> clock;
  std::shared_ptr<MathInputFieldModel> field;
  std::shared_ptr<ScriptedFormulas> formulas;
  std::shared_ptr<MathQuizInputProxy> proxy;
  std::shared_ptr<MathToBulletsManager> manager;
};

TEST_F(MathToBulletsTest, RightAnswersFillTheMagazineThenTheQuestionGoes) {
  auto gun = MakeEntity<Gun>(std::vector<std::string>{"MathToBulletsManager"});
  for (int i = 1; i <= 5; ++i) {
    Answer(true);
    EXPECT_EQ(gun->Bullets(), i);
  }
  Tick(10);
  EXPECT_FALSE(field->IsDisplayingQuiz());  // full: no question
  // One free place is enough to bring a question back on the next tick.
  gun->GetComponent<BulletsHolderComp>()->UseBullets(1);
  Tick();
  EXPECT_TRUE(field->IsDisplayingQuiz());

  // Switched off: the question goes and nothing is requested.
  manager->SetActive(false);
  EXPECT_FALSE(field->IsDisplayingQuiz());
  Tick(5);
  EXPECT_FALSE(field->IsDisplayingQuiz());
}

TEST_F(MathToBulletsTest, AWrongAnswerLocksForTheErrorTimeWhileTheNextQuestionWaits) {
  auto gun = MakeEntity<Gun>(std::vector<std::string>{"MathToBulletsManager"});
  Answer(false);
  EXPECT_TRUE(field->IsLocked());
  EXPECT_EQ(field->ErrorMessage().GetTranslation(), "Oops! Try again");
  Tick();
  ASSERT_TRUE(field->IsDisplayingQuiz());  // shown at once, answers ignored
  // The right answer, but given during the lock: it gains nothing, and the question can still be
  // answered afterwards.
  field->SubmitAnswer(6);
  EXPECT_EQ(gun->Bullets(), 0);
  // Starts at 1 because one tick has already run since the wrong answer. The limit of 600 ends the
  // loop if the lock never opens.
  int frames = 1;
  while (field->IsLocked() && frames < 600) {
    Tick();
    ++frames;
  }
  EXPECT_NEAR(frames, 120, 1);
  field->SubmitAnswer(6);
  EXPECT_EQ(gun->Bullets(), 1);
}

TEST_F(MathToBulletsTest, ExtraBulletsFollowTheStreakAndAreRemovedOnClean) {
  // Room for 100 bullets, so a full magazine does not cut a gain short.
  auto gun = MakeEntity<Gun>(std::vector<std::string>{"MathToBulletsManager"}, 100);
  ExtraBulletsGainFeaturePS ps{manager};
  const data::ItemData item;
  const std::vector<data::ItemFeatureData> features = {
      Feature("multi_bullets_feature", "extra_bullets_gain", {{"amount", "2"}, {"modulo", "3"}}),
      Feature("other", "fake_answers_modifier")};
  // The type decides: a list with only the other feature is refused, while the mixed list below is
  // accepted.
  EXPECT_FALSE(ps.CanProcess(item, {features[1]}));
  ASSERT_TRUE(ps.TryProcess(item, features));

  std::vector<int> gained;
  for (int i = 0; i < 6; ++i) {
    const int before = gun->Bullets();
    Answer(true);
    gained.push_back(gun->Bullets() - before);
  }
  // One bullet for each answer, plus 2 on every third right one in a row.
  EXPECT_EQ(gained, (std::vector<int>{1, 1, 3, 1, 1, 3}));
  // A wrong answer restarts the streak (after the lock).
  Answer(false);
  // 130 frames outlast the lock of about 120; an earlier answer would be ignored.
  Tick(130);
  const int before = gun->Bullets();
  Answer(true);
  EXPECT_EQ(gun->Bullets() - before, 1);

  ps.Clean();
  // What stays is the manager's own entry of one bullet per answer.
  EXPECT_EQ(manager->Entries().size(), 1u);

  // Without parameters: amount 1 on every answer; a modulo of 0 is read as 1 with a warning.
  engine::ScopedLogCapture log(true);
  ExtraBulletsGainFeaturePS plain{manager};
  // Entries are kept under the feature's id, so these two stand side by side and add up: 1 + 1 + 1
  // = 3 bullets for the answer below.
  plain.Process(item, {Feature("plain", "extra_bullets_gain"),
                       Feature("zero", "extra_bullets_gain", {{"modulo", "0"}})});
  EXPECT_EQ(manager->Entries().at("plain"), (MathToBulletsManager::MathToBulletEntry{1, 1}));
  EXPECT_EQ(manager->Entries().at("zero"), (MathToBulletsManager::MathToBulletEntry{1, 1}));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "modulo of 0"));
  const int start = gun->Bullets();
  Answer(true);
  EXPECT_EQ(gun->Bullets() - start, 3);
}

TEST_F(MathToBulletsTest, ErrorTimeOverrideAppliesValidTimesAndRestoresTheDefault) {
  ErrorTimeOverrideFeaturePS ps{manager};
  const data::ItemData item;
  engine::ScopedLogCapture log(true);
  struct Case {
    std::string value;
    float expected;
    bool warns;
  };
  // The rows build on each other, since a refused value warns and leaves the last good time in
  // force. So -1, nan and 1e39, which is too large for a float, keep 0.5, while the last row keeps
  // the 0 from the row before it.
  const Case cases[] = {{"0.5", 0.5f, false}, {"-1", 0.5f, true}, {"nan", 0.5f, true},
                        {"1e39", 0.5f, true}, {"0", 0.0f, false}, {"soon", 0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    log.Sink().Clear();
    ps.Process(item, {Feature("t", "answer_error_time_override", {{"time_override", c.value}})});
    EXPECT_FLOAT_EQ(manager->WrongAnswerErrorTime(), c.expected);
    EXPECT_EQ(log->Count(engine::LogLevel::Warning) > 0, c.warns);
  }
  ps.Process(item, {Feature("t", "answer_error_time_override", {{"time_override", "0.5"}})});
  auto gun = MakeEntity<Gun>(std::vector<std::string>{"MathToBulletsManager"});
  Answer(false);
  // Starts at 0, as no tick has run since the answer; 0.5 x 60 = 30 frames.
  int frames = 0;
  while (field->IsLocked() && frames < 600) {
    Tick();
    ++frames;
  }
  EXPECT_NEAR(frames, 30, 1);
  ps.Clean();
  EXPECT_FLOAT_EQ(manager->WrongAnswerErrorTime(), 2.0f);
}

TEST_F(MathToBulletsTest, FakeAnswerModifiersGovernTheirQuestionsInTurn) {
  FakeAnsersModifierPS ps(field);
  // Ten questions are answered in this test, more than the default magazine of 5 would allow.
  auto gun = MakeEntity<Gun>(std::vector<std::string>{"MathToBulletsManager"}, 100);
  const data::ItemData item;
  auto fakesPerQuestion = [&](int questions) {
    std::vector<std::size_t> sizes;
    for (int i = 0; i < questions; ++i) {
      Tick();
      sizes.push_back(field->CurrentFakeAnswers().size());
      field->SubmitAnswer(field->CurrentQuizFormula()->Answer);
    }
    return sizes;
  };
  using Sizes = std::vector<std::size_t>;

  // Limited: three questions without fakes; a second limited one chosen meanwhile is ignored.
  ps.Process(item, {Feature("a", "fake_answers_modifier",
                            {{"fake_answers_amount", "0"}, {"active_for", "3"}})});
  EXPECT_EQ(fakesPerQuestion(1), Sizes{0});
  ps.Process(item, {Feature("b", "fake_answers_modifier",
                            {{"fake_answers_amount", "3"}, {"active_for", "5"}})});
  // The first modifier still has two of its three questions left; then the field's own amount of 2
  // returns, not the 3 of the ignored one.
  EXPECT_EQ(fakesPerQuestion(3), (Sizes{0, 0, 2}));

  // Endless (1), then limited (0 for 2): two without, then one fake for the rest.
  ps.Process(item, {Feature("c", "fake_answers_modifier", {{"fake_answers_amount", "1"}})});
  EXPECT_EQ(fakesPerQuestion(1), Sizes{1});
  ps.Process(item, {Feature("d", "fake_answers_modifier",
                            {{"fake_answers_amount", "0"}, {"active_for", "2"}})});
  // The endless modifier waits while the limited one runs, and takes over again after its two
  // questions.
  EXPECT_EQ(ps.WaitingCount(), 1u);
  EXPECT_EQ(fakesPerQuestion(4), (Sizes{0, 0, 1, 1}));

  ps.Clean();
  EXPECT_EQ(field->FakeAnswersToGenerateAmount(), 2);
  EXPECT_EQ(fakesPerQuestion(1), Sizes{2});
}

TEST_F(MathToBulletsTest, ATaggedFieldServesOnlyGunsSharingATag) {
  // To be loaded, a gun needs the manager's tag and, as the field is tagged, one of the field's
  // tags too. The second gun lacks P1 and the third lacks the manager's tag.
  auto mine = MakeEntity<Gun>(std::vector<std::string>{"MathToBulletsManager", "P1"});
  auto theirs = MakeEntity<Gun>(std::vector<std::string>{"MathToBulletsManager", "P2"}, 1);
  auto untagged = MakeEntity<Gun>(std::vector<std::string>{"P1"});
  field->Tags()->AddTag("P1");
  Answer(true);
  EXPECT_EQ(mine->Bullets(), 1);
  EXPECT_EQ(theirs->Bullets(), 0);
  EXPECT_EQ(untagged->Bullets(), 0);

  // The other player's gun with room keeps questions coming though this field's gun is full.
  mine->GetComponent<BulletsHolderComp>()->AddBullets(10);
  Tick();
  EXPECT_TRUE(field->IsDisplayingQuiz());
}

TEST_F(MathToBulletsTest, CleanLeavesTheFieldAndProxyUntouchedAfterwards) {
  auto gun = MakeEntity<Gun>(std::vector<std::string>{"MathToBulletsManager"});
  Tick();
  ASSERT_TRUE(field->IsDisplayingQuiz());
  manager->Clean();
  EXPECT_FALSE(field->IsDisplayingQuiz());
  // With no listener left, later ticks cannot reach the cleaned manager.
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
  manager.reset();  // the proxy no longer names it
  testing::RecordingRequester other;
  // The proxy must take a new requester after Clean, and the answer must then go to that one.
  EXPECT_TRUE(proxy->RequestQuizFormula(&other).has_value());
  field->SubmitAnswer(6);
  EXPECT_EQ(other.calls.front(), "right 6");
}

}  // namespace
}  // namespace sumfire
