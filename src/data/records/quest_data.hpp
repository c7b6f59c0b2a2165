#pragma once
// A quest of the quests table ("Data/questsDatabase"). The goal is live: it is read from and
// written to the record's own tree each time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/static_database.hpp"
#include "localization/localized_string.hpp"

namespace sumfire::data {

class QuestData : public IStaticDatabaseData {
 public:
  static constexpr const char* KEY_NAME = "name_key";
  static constexpr const char* KEY_DESCRIPTION_SET = "description_set";
  static constexpr const char* KEY_REWARD_ID = "reward_id";
  static constexpr const char* KEY_TAGS = "tags";
  static constexpr const char* KEY_TYPE = "type";
  static constexpr const char* KEY_GOAL = "goal";
  static constexpr const char* KEY_ACHIEVEMENT = "achievement";
  static constexpr const char* DEFAULT_QUEST_TYPE = "default";
  static constexpr int32_t DEFAULT_GOAL = 1;

  // The repeated goals of an achievement, from the node "achievement".
  class AchievementData {
   public:
    static constexpr int32_t UNLIMITED_VALUE = -1;
    static constexpr int32_t INCREMENT_DEFAULT_VALUE = 1;
    static constexpr const char* KEY_INDEX_LIMIT = "index_limit";
    static constexpr const char* KEY_INCREMENT_PER_INDEX = "increment_per_index";

    AchievementData() = default;
    explicit AchievementData(const Properties& node);

    bool IsValid = false;  // the node has at least one leaf value
    int32_t IncrementPerIndex = INCREMENT_DEFAULT_VALUE;

    int32_t IndexLimit() const { return _indexLimit; }
    bool HasIndexLimit() const { return _indexLimit != UNLIMITED_VALUE; }
    int32_t ClampToIndexLimit(int32_t index) const;
    int32_t GetGoalProgressIncrementation(int32_t index) const;

   private:
    int32_t _indexLimit = UNLIMITED_VALUE;
  };

  QuestData() : _properties(Properties::Create()), _typeProperties(Properties::Create()) {}

  const std::string& DataID() const override { return _dataID; }
  void SetProperties(const std::string& dataID, std::shared_ptr<Properties> properties) override;

  std::string NameKey;
  std::string DescriptionSetString;
  std::string RewardID;
  std::vector<std::string> QuestTags;
  std::string QuestType;
  int32_t BaseGoalProgress = 0;
  AchievementData QuestAchievementData;

  bool IsAchievement() const { return QuestAchievementData.IsValid; }

  // Live goal ("goal", default 1).
  int32_t GoalProgress() const;
  void SetGoalProgress(int32_t goal);
  void OverrideGoalProgressValue(int32_t goalValue) { SetGoalProgress(goalValue); }

  localization::LocalizedString GetLocalizedName() const;
  localization::LocalizedString GetLocalizedDescription() const;

  bool HasTag(const std::string& tag) const;
  // The value of the first "key~value" tag with that key.
  std::optional<std::string> GetKVTagValue(const std::string& key) const;
  // The same over any list of tags.
  static std::optional<std::string> FindKVTagValue(const std::vector<std::string>& tags,
                                                   const std::string& key);
  // The leaf of the "type" node; none when missing or empty.
  std::optional<std::string> GetQuestTypeParameter(const std::string& propName) const;

  // The goal of step index (from 0): the goal for a plain quest; for an achievement the base
  // goal plus the clamped index times the increment.
  int32_t GetProgressGoalAtIndex(int32_t index) const;
  // progress ÷ goal(index); with onlyIndexedPart and index > 0 the fraction of the current
  // step only. A step without width (a goal of 0) counts as 1 once reached, else 0.
  float GetProgressPercentageAtIndex(int32_t progress, int32_t index, bool onlyIndexedPart) const;

  const std::shared_ptr<Properties>& GetProperties() const { return _properties; }
  const std::shared_ptr<Properties>& GetTypeProperties() const { return _typeProperties; }

 private:
  std::string _dataID;
  std::shared_ptr<Properties> _properties;
  std::shared_ptr<Properties> _typeProperties;
};

}  // namespace sumfire::data
