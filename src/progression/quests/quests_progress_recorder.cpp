/*
 * Listens to the quest progress event and keeps one record per quest that moved. The first
 * accepted move creates the record and later ones update it in place, so the list stays in order
 * of first movement. The lookups return copies, which callers may keep after ResetTracking or
 * Clean empties the list.
 */
#include "progression/quests/quests_progress_recorder.hpp"

#include <algorithm>

#include "data/records/quest_data.hpp"
#include "userdata/user_quests_data.hpp"

namespace sumfire::progression {

using Record = QuestsProgressRecorder::QuestProgressRecord;

bool Record::HasTag(const std::string& tag) const {
  return std::find(QuestTags.begin(), QuestTags.end(), tag) != QuestTags.end();
}

std::optional<std::string> Record::GetKVTagValue(const std::string& key) const {
  return data::QuestData::FindKVTagValue(QuestTags, key);
}

QuestsProgressRecorder::QuestsProgressRecorder(std::shared_ptr<userdata::UserQuestsData> userQuests)
    : _userQuests(std::move(userQuests)) {
  // Without quests data nothing is subscribed, though OnQuestProgressedEvent can still be called
  // directly.
  if (_userQuests)
    _questProgressed = _userQuests->QuestProgressedEvent().Subscribe(
        _life, [this](const data::QuestData& quest, int previous, int next, int index) {
          OnQuestProgressedEvent(quest, previous, next, index);
        });
}

QuestsProgressRecorder::~QuestsProgressRecorder() {
  _life.End();
}

void QuestsProgressRecorder::OnQuestProgressedEvent(const data::QuestData& questData,
                                                    int previousValue, int newValue,
                                                    int questIndex) {
  // Reaching the goal exactly still counts: with a goal of 10, a move from 8 to 10 is accepted and
  // one from 8 to 12 is ignored.
  if (newValue > questData.GetProgressGoalAtIndex(questIndex)) return;
  auto found =
      std::find_if(_questProgressRecords.begin(), _questProgressRecords.end(),
                   [&](const Record& record) { return record.QuestID == questData.DataID(); });
  if (found == _questProgressRecords.end()) {
    _questProgressRecords.push_back(
        Record{questData.DataID(), questData.QuestType, questData.QuestTags, previousValue, 0});
    return;
  }
  // OriginalProgressValue is left alone, so it keeps the value from before the first recorded
  // move.
  found->QuestProgressDelta = newValue - previousValue;
}

std::vector<Record> QuestsProgressRecorder::GetAllQuestProgressRecords(
    const Predicate& predicate) const {
  std::vector<Record> matching;
  for (const Record& record : _questProgressRecords)
    if (!predicate || predicate(record)) matching.push_back(record);
  return matching;
}

Record QuestsProgressRecorder::GetFirstQuestProgressRecord(const Predicate& predicate) const {
  for (const Record& record : _questProgressRecords)
    if (!predicate || predicate(record)) return record;
  return Record{};
}

Record QuestsProgressRecorder::GetQuestProgressRecord(const std::string& questID) const {
  for (const Record& record : _questProgressRecords)
    if (record.QuestID == questID) return record;
  // The blank record carries the requested identifier, so the identifier alone does not tell a
  // caller whether the quest moved.
  Record blank;
  blank.QuestID = questID;
  return blank;
}

void QuestsProgressRecorder::Clean() {
  // The subscription goes first, so no new record can be added after the list is cleared.
  _questProgressed.Reset();
  _questProgressRecords.clear();
  _userQuests.reset();
}

}  // namespace sumfire::progression
