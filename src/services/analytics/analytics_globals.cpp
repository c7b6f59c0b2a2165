/*
 * Turns game records into named analytics events. The Get functions flatten a record into a list
 * of keys and values, and the Send functions pair such a list with an event name and pass it to
 * the one AnalyticsService. Nothing is stored between calls, and the sinks have run by the time a
 * Send function returns. Lists keep the order written here; repeated keys are not merged at this
 * stage but later, in EngineAnalytics.
 */
#include "services/analytics/analytics_globals.hpp"

#include "engine/core/format.hpp"
#include "engine/core/math.hpp"

namespace sumfire::services {
using P = AnalyticsGlobals::Parameters;

namespace {
// Puts commas between values and none at the ends: "a" and "b" give "a,b", and an empty list gives
// an empty text.
template <typename T>
std::string Join(const std::vector<T>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    text += engine::ToText(values[i]);
  }
  return text;
}

void Send(const char* name, const P& parameters) {
  // The service is looked up on each call and its sinks are read at that moment, so a capturing
  // sink installed by a test takes effect at once.
  AnalyticsService::Instance().FireEvent(name, parameters);
}
}  // namespace

// Each value takes the variant alternative that matches its field's type, so changing a field's
// type in the record also changes the type the sinks receive.
P AnalyticsGlobals::GetLevelDataParams(const LevelAnalyticsData& d) {
  return {{LEVEL_KEY, d.Level},
          {LEVEL_PLAY_COUNT_KEY, d.PlayCount},
          {LEVEL_LOSS_COUNT_KEY, d.LossCount},
          {LEVEL_STATE_KEY, d.LevelState}};
}

P AnalyticsGlobals::GetRewardDataParams(const data::RewardData& r) {
  return {{REWARD_ID_KEY, r.DataID()}, {REWARD_QUANTITY_KEY, r.Quantity()}};
}

// The started, progressed, completed and claimed events share these eight parameters, so one quest
// can be compared across its stages. A key added here appears in all four.
P AnalyticsGlobals::GetQuestProgressParams(const QuestAnalyticsData& q) {
  return {{QUEST_ID_KEY, q.QuestID},
          {QUEST_TYPE_KEY, q.QuestType},
          {QUEST_GOAL_KEY, q.Goal},
          {QUEST_PROGRESS_KEY, q.Progress},
          {QUEST_INDEX_KEY, q.Index},
          {QUEST_IS_ACHIEVEMENT_KEY, q.IsAchievement},
          {QUEST_IS_COMPLETED_KEY, q.IsCompleted},
          {QUEST_IS_FINISHED_KEY, q.IsFinished}};
}

// The feature list is passed by address and is therefore not null. An item without features still
// sends the key, with an empty text.
P AnalyticsGlobals::GetItemDataParams(const data::ItemData& i) {
  return {{ITEM_ID_KEY, i.DataID()},
          {ITEM_TYPE_KEY, i.ItemType},
          {ITEM_PRICE_KEY, i.Price},
          {ITEM_IS_CONSUMEABLE_KEY, i.Consumeable},
          ArrayToParameter(ITEM_FEATURES_IDS_KEY, &i.FeatureIDs)};
}

P AnalyticsGlobals::GetFormulaCalcParams(const formulas::FormulaCalcResult& f) {
  return {{FORMULA_ANSWER_KEY, f.Answer}, {FORMULA_STRING_KEY, f.FinalFormulaString}};
}

// Correctness is worked out here from the given and the computed answer, not taken from the
// caller's record. The comparison is approximate, so an answer that differs only by floating-point
// rounding still counts as correct.
P AnalyticsGlobals::GetAnswerParams(const AnswerAnalyticsData& a,
                                    const formulas::FormulaCalcResult& f) {
  return {{INPUT_ANSWER_GIVEN_KEY, a.GivenAnswer},
          {INPUT_IS_CORRECT_ANSWER_KEY, engine::Approximately(a.GivenAnswer, f.Answer)},
          ArrayToParameter(INPUT_FAKE_ANSWERS_KEY, &a.FakeAnswers),
          {CONSECUTIVE_CORRECT_KEY, a.ConsecutiveCorrect},
          {CONSECUTIVE_INCORRECT_KEY, a.ConsecutiveIncorrect},
          {TOTAL_CORRECT_KEY, a.TotalCorrect},
          {TOTAL_INCORRECT_KEY, a.TotalIncorrect}};
}

// Appends the lists in the order given and keeps duplicates: lists of two and three entries give
// five. If two lists share a key, the later value wins once EngineAnalytics collapses them.
P AnalyticsGlobals::Combine(std::initializer_list<P> parameterArrays) {
  P combined;
  for (const auto& array : parameterArrays)
    combined.insert(combined.end(), array.begin(), array.end());
  return combined;
}

// AnalyticsValue has no list alternative, so a list travels as one joined text. Null and an empty
// list both give an empty text, which keeps the key present in the event.
AnalyticsParameter AnalyticsGlobals::ArrayToParameter(const std::string& name,
                                                      const std::vector<std::string>* array) {
  return {name, array ? Join(*array) : std::string()};
}

// The same rule for numbers: they are sent as text, not as numeric values.
AnalyticsParameter AnalyticsGlobals::ArrayToParameter(const std::string& name,
                                                      const std::vector<float>* array) {
  return {name, array ? Join(*array) : std::string()};
}

// The four level events carry the same parameters and differ only in name, so the name alone tells
// how the attempt went.
void AnalyticsGlobals::SendLevelPlayEvent(const LevelAnalyticsData& d) {
  Send(LEVEL_PLAY_EVENT, GetLevelDataParams(d));
}
void AnalyticsGlobals::SendLevelCompletedEvent(const LevelAnalyticsData& d) {
  Send(LEVEL_COMPLETED_EVENT, GetLevelDataParams(d));
}
void AnalyticsGlobals::SendLevelSkippedEvent(const LevelAnalyticsData& d) {
  Send(LEVEL_SKIPPED_EVENT, GetLevelDataParams(d));
}
void AnalyticsGlobals::SendLevelLostEvent(const LevelAnalyticsData& d) {
  Send(LEVEL_LOST_EVENT, GetLevelDataParams(d));
}

// Seeing, using and claiming send the same reward ID and quantity, which lets the three events be
// matched by reward.
void AnalyticsGlobals::SendSeeDoubleRewardEvent(const data::RewardData& r) {
  Send(SEE_DOUBLE_REWARD_EVENT, GetRewardDataParams(r));
}
void AnalyticsGlobals::SendUseDoubleRewardEvent(const data::RewardData& r) {
  Send(USE_DOUBLE_REWARD_EVENT, GetRewardDataParams(r));
}
void AnalyticsGlobals::SendClaimedRewardEvent(const data::RewardData& r) {
  Send(CLAIMED_REWARD_EVENT, GetRewardDataParams(r));
}

void AnalyticsGlobals::SendQuestStartedEvent(const QuestAnalyticsData& q) {
  Send(QUEST_STARTED_EVENT, GetQuestProgressParams(q));
}
void AnalyticsGlobals::SendQuestProgressedEvent(const QuestAnalyticsData& q) {
  Send(QUEST_PROGRESSED_EVENT, GetQuestProgressParams(q));
}
void AnalyticsGlobals::SendQuestCompletedEvent(const QuestAnalyticsData& q) {
  Send(QUEST_COMPLETED_EVENT, GetQuestProgressParams(q));
}
void AnalyticsGlobals::SendQuestClaimedEvent(const QuestAnalyticsData& q) {
  Send(QUEST_CLAIMED_EVENT, GetQuestProgressParams(q));
}

void AnalyticsGlobals::SendUsedItemEvent(const data::ItemData& i) {
  Send(USED_ITEM_EVENT, GetItemDataParams(i));
}
void AnalyticsGlobals::SendBoughtItemEvent(const data::ItemData& i) {
  Send(BOUGHT_ITEM_EVENT, GetItemDataParams(i));
}

void AnalyticsGlobals::SendStartedVersusEvent() {
  // With an empty list EngineAnalytics takes its name-only path.
  Send(STARTED_VERSUS_EVENT, {});
}
void AnalyticsGlobals::SendFinishedVersusEvent() {
  Send(FINISHED_VERSUS_EVENT, {});
}
void AnalyticsGlobals::SendOpenedCharacterCustomizationEvent(const std::string& equipedSkinID) {
  Send(OPENED_CHARACTER_CUSTOMIZATION_EVENT, {{EQUIPED_SKIN_ID_KEY, equipedSkinID}});
}
void AnalyticsGlobals::SendOpenSettingsEvent() {
  Send(OPEN_SETTINGS_EVENT, {});
}
void AnalyticsGlobals::SendToggleSoundSettingEvent(bool soundsOn) {
  // The state goes out as the text "True" or "False", not as a bool. The std::string wrapper makes
  // the choice of the text alternative explicit instead of leaving a character pointer to be
  // converted; the music setting does the same.
  Send(TOGGLE_SOUND_SETTING_EVENT, {{VALUE_KEY, std::string(soundsOn ? "True" : "False")}});
}
void AnalyticsGlobals::SendToggleMusicSettingEvent(bool musicOn) {
  Send(TOGGLE_MUSIC_SETTING_EVENT, {{VALUE_KEY, std::string(musicOn ? "True" : "False")}});
}
void AnalyticsGlobals::SendRewardAdWatchEvent(const std::string& providerName) {
  Send(REWARD_AD_WATCH_EVENT, {{PROVIDER_KEY, providerName}});
}
// Unlike the rewarded event, this one also carries the special ad's ID, so interstitials from one
// provider can be told apart.
void AnalyticsGlobals::SendInterstitialAdWatchEvent(const std::string& providerName,
                                                    const std::string& specialAdID) {
  Send(INTERSTITIAL_AD_WATCH_EVENT,
       {{PROVIDER_KEY, providerName}, {SPECIAL_AD_ID_KEY, specialAdID}});
}
void AnalyticsGlobals::SendAnsweredEquationEvent(const AnswerAnalyticsData& answer,
                                                 const formulas::FormulaCalcResult& formula) {
  // One formula result serves both parts: it judges the answer in the first and is reported in the
  // second. The seven answer entries come first, then the two formula entries, nine in all.
  Send(ANSWERED_EQUATION_EVENT,
       Combine({GetAnswerParams(answer, formula), GetFormulaCalcParams(formula)}));
}

}  // namespace sumfire::services
