#pragma once
// Notes which quests moved during one campaign level: one record per quest, in the order the
// quests first moved, with the progress before the first move. Moves past the goal of the
// step are not recorded.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"

namespace sumfire::data {
class QuestData;
}
namespace sumfire::userdata {
class UserQuestsData;
}

namespace sumfire::progression {

class QuestsProgressRecorder {
 public:
  struct QuestProgressRecord {
    std::string QuestID;
    std::string QuestType;
    std::vector<std::string> QuestTags;
    std::int32_t OriginalProgressValue = 0;
    std::int32_t QuestProgressDelta = 0;

    bool HasTag(const std::string& tag) const;
    std::optional<std::string> GetKVTagValue(const std::string& key) const;
    // Records are equal when their quests are.
    bool operator==(const QuestProgressRecord& other) const { return QuestID == other.QuestID; }
  };
  using Predicate = std::function<bool(const QuestProgressRecord&)>;

  explicit QuestsProgressRecorder(std::shared_ptr<userdata::UserQuestsData> userQuests);
  ~QuestsProgressRecorder();
  QuestsProgressRecorder(const QuestsProgressRecorder&) = delete;
  QuestsProgressRecorder& operator=(const QuestsProgressRecorder&) = delete;

  void OnQuestProgressedEvent(const data::QuestData& questData, int previousValue, int newValue,
                              int questIndex);
  void ResetTracking() { _questProgressRecords.clear(); }
  std::vector<QuestProgressRecord> GetAllQuestProgressRecords() const {
    return _questProgressRecords;
  }
  std::vector<QuestProgressRecord> GetAllQuestProgressRecords(const Predicate& predicate) const;
  // The first match, or a blank record.
  QuestProgressRecord GetFirstQuestProgressRecord(const Predicate& predicate) const;
  // The quest's record, or a blank one with that identifier.
  QuestProgressRecord GetQuestProgressRecord(const std::string& questID) const;
  void Clean();

 private:
  engine::LifeToken _life;
  std::shared_ptr<userdata::UserQuestsData> _userQuests;
  std::vector<QuestProgressRecord> _questProgressRecords;
  engine::Subscription _questProgressed;
};

}  // namespace sumfire::progression

template <>
struct std::hash<sumfire::progression::QuestsProgressRecorder::QuestProgressRecord> {
  std::size_t operator()(
      const sumfire::progression::QuestsProgressRecorder::QuestProgressRecord& record) const {
    return std::hash<std::string>()(record.QuestID);
  }
};
