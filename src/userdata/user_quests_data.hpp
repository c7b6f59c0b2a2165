/*
 * Holds quest progress and offers it to the rest of the program through queries and events.
 * UserQuestsData shares its QuestProgress entries by shared_ptr, so a caller can keep one after it
 * has left the list. Changes made directly on such an entry raise no events; the Try methods of
 * UserQuestsData do that. Both classes are built either fresh or from a storage loader, and write
 * themselves back through Save.
 */
#pragma once
// The progress of the active quests and achievements.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/records/quest_data.hpp"
#include "engine/core/event.hpp"
#include "saveload/storage_interfaces.hpp"
#include "services/analytics/analytics_globals.hpp"

namespace sumfire::userdata {
namespace SLS = Orlo::SaveLoadSystem;

// The goal lives inside the record copy and must be refreshed whenever the step index changes, as
// TrySetClaimed does.
class QuestProgress final : public SLS::ISaveable {
 public:
  // Save and the loading constructor share these keys; renaming one makes existing saves lose that
  // value.
  static constexpr const char* STORAGE_PROGRESS_KEY = "ProgressKey";
  static constexpr const char* STORAGE_FINISHED_KEY = "FinishedKey";
  static constexpr const char* STORAGE_ACTIVE_QUEST_INDEX_KEY = "ActiveQuestIndexKey";
  static constexpr const char* STORAGE_QUEST_ID_KEY = "QuestIDKey";

  explicit QuestProgress(const std::string& questID);
  explicit QuestProgress(SLS::IStorageLoader& loader);

  // The quest's own record; its live goal is the goal of the current step.
  data::QuestData& QuestData() { return _questData; }
  const data::QuestData& QuestData() const { return _questData; }
  bool IsFinished() const { return _isFinished; }
  std::int32_t QuestIndex() const { return _questIndex; }
  // Validity is judged by the record's identifier alone; an entry where it is empty is dropped by
  // the next GetQuestInProgress.
  bool IsValid() const { return !_questData.DataID().empty(); }
  bool IsCompleted() const;

  void SetQuestData(const std::string& questID);
  std::int32_t GetCurrentProgress(bool currentGoal) const;
  // Floors at 0 but doesn't cap at the goal, so an achievement's surplus counts towards its next
  // step.
  void SetCurrentProgress(std::int32_t newValue) { _currentProgress = std::max(newValue, 0); }
  bool TrySetClaimed();

  services::QuestAnalyticsData ToAnalyticsData() const;

  void Save(SLS::IStorageSaver& saver) override;
  void LoadingCompleted() override {}

 private:
  std::int32_t _currentProgress = 0;
  // Set by a claim, not by reaching the goal; cleared again when an achievement moves to another
  // step.
  bool _isFinished = false;
  std::int32_t _questIndex = 0;
  data::QuestData _questData;
};

class UserQuestsData final : public SLS::ISaveable {
 public:
  static constexpr const char* STORAGE_QUESTS_PROGRESS_KEY = "ProgressQuestsKey";
  // Quests with this tag are active from the start (and are activated at the next start when
  // they were added to the table later).
  static constexpr const char* ACTIVATE_AT_START_TAG = "activate_at_start";

  // A snapshot by value: later progress on the quest doesn't change it.
  struct QuestProgressResponse {
    bool IsValidResponseToID = false;
    bool IsFinished = false;
    bool IsCompleted = false;
    // Capped at the current goal or not, depending on the currentGoal argument of
    // GetQuestProgression.
    std::int32_t CurrentProgress = 0;
    std::int32_t QuestIndex = 0;
    data::QuestData QuestData;
    float GetProgressPercentageAtIndex(bool onlyIndexedPart) const {
      return QuestData.GetProgressPercentageAtIndex(CurrentProgress, QuestIndex, onlyIndexedPart);
    }
    float GetProgressPercentageAtIndex(std::int32_t progress, bool onlyIndexedPart) const {
      return QuestData.GetProgressPercentageAtIndex(progress, QuestIndex, onlyIndexedPart);
    }
  };

  using QuestDataEvent = engine::Event<const data::QuestData&>;
  // (quest, previous value, new value, step)
  using QuestDataProgressEvent = engine::Event<const data::QuestData&, int, int, int>;

  UserQuestsData();
  explicit UserQuestsData(SLS::IStorageLoader& loader);

  QuestDataEvent& QuestActivatedEvent() { return _questActivatedEvent; }
  QuestDataEvent& QuestGoalValueReachedEvent() { return _questGoalValueReachedEvent; }
  QuestDataEvent& QuestClaimEvent() { return _questClaimEvent; }
  QuestDataProgressEvent& QuestProgressedEvent() { return _questProgressedEvent; }

  bool ActivateQuest(const std::string& questID);
  // Not const, since the lookup behind it may erase invalid entries.
  bool IsQuestActive(const std::string& questID);
  // Drops entries whose quest no longer exists on the way.
  std::shared_ptr<QuestProgress> GetQuestInProgress(const std::string& questID);
  // True adds the completed quests to the open ones; false leaves just the open ones.
  std::vector<data::QuestData> GetActiveQuestsData(bool completed) const;
  // True includes quests already claimed; false leaves those still waiting to be claimed.
  std::vector<data::QuestData> GetCompletedQuestsData(bool finished) const;
  QuestProgressResponse GetQuestProgression(const std::string& questID, bool currentGoal);
  bool TryUpdateQuestProgress(const std::string& questID, std::int32_t newProgressValue);
  bool TryIncreaseQuestProgress(const std::string& questID, std::int32_t increaseValue);
  bool TryClaimQuest(const std::string& questID, data::QuestData& questClaimed);
  bool TryClaimQuest(const std::string& questID);
  // Don't activate or look up quests while iterating over this list: both may change the vector
  // and invalidate iterators.
  const std::vector<std::shared_ptr<QuestProgress>>& ProgressingQuests() const {
    return _progressingQuests;
  }

  void Save(SLS::IStorageSaver& saver) override;
  void LoadingCompleted() override;

 private:
  std::vector<std::shared_ptr<QuestProgress>> _progressingQuests;
  engine::EventSource<const data::QuestData&> _questActivatedEvent;
  engine::EventSource<const data::QuestData&> _questGoalValueReachedEvent;
  engine::EventSource<const data::QuestData&> _questClaimEvent;
  engine::EventSource<const data::QuestData&, int, int, int> _questProgressedEvent;
};

}  // namespace sumfire::userdata
