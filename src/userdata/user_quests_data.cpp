/*
 * Tracks how far the player has come in each active quest, lets completed ones be claimed, and
 * reports activation, progress and claims to analytics and listeners. A QuestProgress joins saved
 * numbers (progress, step, claimed flag) with a record looked up by identifier; the record itself
 * isn't saved, so goals come from the present quest table. UserQuestsData holds the list, and its
 * updates and claims find their entry through GetQuestInProgress. A quest goes from ActivateQuest
 * through TryUpdateQuestProgress to TryClaimQuest, after which an achievement may move on to
 * another step.
 */
#include "userdata/user_quests_data.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::userdata {
using services::AnalyticsGlobals;

QuestProgress::QuestProgress(const std::string& questID) {
  SetQuestData(questID);
}

QuestProgress::QuestProgress(SLS::IStorageLoader& loader) {
  loader.LoadValue(STORAGE_FINISHED_KEY, _isFinished);
  loader.LoadValue(STORAGE_PROGRESS_KEY, _currentProgress);
  loader.LoadValue(STORAGE_ACTIVE_QUEST_INDEX_KEY, _questIndex);
  // A negative saved value is raised to 0, the same floor SetCurrentProgress keeps.
  _currentProgress = std::max(_currentProgress, 0);
  std::string questID;
  loader.LoadValue(STORAGE_QUEST_ID_KEY, questID);
  // Must come after the step index is loaded, since SetQuestData picks the goal of that step.
  SetQuestData(questID);
}

void QuestProgress::SetQuestData(const std::string& questID) {
  // Keep the table alive while the record is filled from it.
  auto settings = SessionSettings::Request<data::QuestsSettings>();
  _questData = settings->QuestsDatabase().GetFirstData(questID);
  _questData.SetGoalProgress(_questData.GetProgressGoalAtIndex(_questIndex));
}

// Compares capped progress with the goal: with goal 10, progress 12 is capped to 10 and counts as
// completed. A negative goal can't be reached, as the capped value is at least 0.
bool QuestProgress::IsCompleted() const {
  return GetCurrentProgress(true) == _questData.GoalProgress();
}

std::int32_t QuestProgress::GetCurrentProgress(bool currentGoal) const {
  if (!currentGoal) return _currentProgress;
  // std::clamp needs an upper bound no lower than the lower one, hence the max for a negative
  // goal.
  return std::clamp(_currentProgress, 0, std::max(_questData.GoalProgress(), 0));
}

// Claims the current step once. Progress isn't reset: if the step goals are 10 and 25, claiming at
// 12 moves the index from 0 to 1, the goal becomes 25 and the quest is open again at 12. When the
// index can't move, or the quest is no achievement, it stays finished and later calls return
// false.
bool QuestProgress::TrySetClaimed() {
  if (!IsCompleted() || _isFinished) return false;
  _isFinished = true;
  if (_questData.IsAchievement()) {
    // A step index read from a hand-edited save may already be the largest number.
    const std::int32_t following =
        _questIndex < std::numeric_limits<std::int32_t>::max() ? _questIndex + 1 : _questIndex;
    const std::int32_t next = _questData.QuestAchievementData.ClampToIndexLimit(following);
    if (next != _questIndex) {
      _questIndex = next;
      _questData.SetGoalProgress(_questData.GetProgressGoalAtIndex(_questIndex));
      _isFinished = false;
    }
  }
  return true;
}

services::QuestAnalyticsData QuestProgress::ToAnalyticsData() const {
  return services::QuestAnalyticsData{
      _questData.DataID(), _questData.QuestType, _questData.GoalProgress(),
      _currentProgress,    _questIndex,          _questData.IsAchievement(),
      IsCompleted(),       _isFinished};
}

void QuestProgress::Save(SLS::IStorageSaver& saver) {
  saver.SaveValue(STORAGE_PROGRESS_KEY, _currentProgress);
  saver.SaveValue(STORAGE_FINISHED_KEY, _isFinished);
  saver.SaveValue(STORAGE_ACTIVE_QUEST_INDEX_KEY, _questIndex);
  saver.SaveValue(STORAGE_QUEST_ID_KEY, _questData.DataID());
}

UserQuestsData::UserQuestsData() {
  LoadingCompleted();
}

UserQuestsData::UserQuestsData(SLS::IStorageLoader& loader) {
  loader.LoadRefs<QuestProgress>(STORAGE_QUESTS_PROGRESS_KEY,
                                 [this](std::vector<std::shared_ptr<QuestProgress>> list) {
                                   // Null entries are left out because the other methods
                                   // dereference each list element without a null test.
                                   for (auto& progress : list)
                                     if (progress)
                                       _progressingQuests.push_back(std::move(progress));
                                 });
}

// Needs the saved list to be in place: IsQuestActive then stops a restored quest from being added
// twice.
void UserQuestsData::LoadingCompleted() {
  auto settings = SessionSettings::Request<data::QuestsSettings>();
  for (const auto& id : settings->QuestsDatabase().GetAllDataIDs()) {
    const data::QuestData quest = settings->QuestsDatabase().GetFirstData(id);
    if (quest.HasTag(ACTIVATE_AT_START_TAG)) ActivateQuest(id);
  }
}

// Refuses empty, already active and unknown identifiers. The entry is in the list before the event
// is raised, so a listener can already find it.
bool UserQuestsData::ActivateQuest(const std::string& questID) {
  if (questID.empty() || IsQuestActive(questID)) return false;
  auto progress = std::make_shared<QuestProgress>(questID);
  if (!progress->IsValid()) return false;
  _progressingQuests.push_back(progress);
  AnalyticsGlobals::SendQuestStartedEvent(progress->ToAnalyticsData());
  _questActivatedEvent.Raise(progress->QuestData());
  return true;
}

bool UserQuestsData::IsQuestActive(const std::string& questID) {
  return !questID.empty() && GetQuestInProgress(questID) != nullptr;
}

std::shared_ptr<QuestProgress> UserQuestsData::GetQuestInProgress(const std::string& questID) {
  std::shared_ptr<QuestProgress> found;
  // Walking from the back keeps the remaining indices right after an erase, and makes the newest
  // entry win among duplicates. The loop goes on after a match so that invalid entries nearer the
  // front are dropped too.
  for (std::size_t i = _progressingQuests.size(); i-- > 0;) {
    auto& progress = _progressingQuests[i];
    if (!progress->IsValid()) {
      _progressingQuests.erase(_progressingQuests.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!found && progress->QuestData().DataID() == questID) found = progress;
  }
  return found;
}

std::vector<data::QuestData> UserQuestsData::GetActiveQuestsData(bool completed) const {
  std::vector<data::QuestData> quests;
  for (const auto& progress : _progressingQuests)
    if (completed || !progress->IsCompleted()) quests.push_back(progress->QuestData());
  return quests;
}

std::vector<data::QuestData> UserQuestsData::GetCompletedQuestsData(bool finished) const {
  std::vector<data::QuestData> quests;
  for (const auto& progress : _progressingQuests)
    if (progress->IsCompleted() && (finished || !progress->IsFinished()))
      quests.push_back(progress->QuestData());
  return quests;
}

UserQuestsData::QuestProgressResponse UserQuestsData::GetQuestProgression(
    const std::string& questID, bool currentGoal) {
  std::shared_ptr<QuestProgress> progress = GetQuestInProgress(questID);
  // An inactive quest is answered from a temporary entry with progress 0 and step 0, which isn't
  // added to the list.
  if (!progress) progress = std::make_shared<QuestProgress>(questID);
  return QuestProgressResponse{progress->IsValid(),     progress->IsFinished(),
                               progress->IsCompleted(), progress->GetCurrentProgress(currentGoal),
                               progress->QuestIndex(),  progress->QuestData()};
}

bool UserQuestsData::TryUpdateQuestProgress(const std::string& questID,
                                            std::int32_t newProgressValue) {
  auto progress = GetQuestInProgress(questID);
  if (!progress) return false;
  const std::int32_t previousValue = progress->GetCurrentProgress(false);
  if (newProgressValue == previousValue) return false;
  progress->SetCurrentProgress(newProgressValue);
  AnalyticsGlobals::SendQuestProgressedEvent(progress->ToAnalyticsData());
  _questProgressedEvent.Raise(progress->QuestData(), previousValue, newProgressValue,
                              progress->QuestIndex());
  if (progress->IsCompleted()) {
    AnalyticsGlobals::SendQuestCompletedEvent(progress->ToAnalyticsData());
    _questGoalValueReachedEvent.Raise(progress->QuestData());
  }
  return true;
}

bool UserQuestsData::TryIncreaseQuestProgress(const std::string& questID,
                                              std::int32_t increaseValue) {
  auto progress = GetQuestInProgress(questID);
  if (!progress) return false;
  // Adding in 64 bits avoids signed overflow: 2147483647 + 1 is clamped back to 2147483647, which
  // TryUpdateQuestProgress sees as no change and answers with false.
  const std::int64_t sum =
      static_cast<std::int64_t>(progress->GetCurrentProgress(false)) + increaseValue;
  return TryUpdateQuestProgress(
      questID, static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
}

// questClaimed is filled on failure too: a default record if the quest isn't active, its present
// record if it can't be claimed. It is copied after TrySetClaimed, so an achievement that moved on
// already carries the goal of its new step.
bool UserQuestsData::TryClaimQuest(const std::string& questID, data::QuestData& questClaimed) {
  auto progress = GetQuestInProgress(questID);
  if (!progress) {
    questClaimed = data::QuestData();
    return false;
  }
  if (!progress->TrySetClaimed()) {
    questClaimed = progress->QuestData();
    return false;
  }
  questClaimed = progress->QuestData();
  AnalyticsGlobals::SendQuestClaimedEvent(progress->ToAnalyticsData());
  _questClaimEvent.Raise(progress->QuestData());
  return true;
}

bool UserQuestsData::TryClaimQuest(const std::string& questID) {
  data::QuestData claimed;
  return TryClaimQuest(questID, claimed);
}

void UserQuestsData::Save(SLS::IStorageSaver& saver) {
  saver.SaveRefs(STORAGE_QUESTS_PROGRESS_KEY, _progressingQuests, false);
}

}  // namespace sumfire::userdata
