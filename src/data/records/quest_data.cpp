/*
 * Fills a quest from its property tree and works out the goal and progress of each step. Most
 * values are copied into fields once, while GoalProgress reads the tree on every call.
 * BaseGoalProgress holds the goal as it was when the record was filled: achievements count from
 * it, plain quests use the live goal.
 */
#include "data/records/quest_data.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/static_database_utils.hpp"
#include "localization/localization_system.hpp"

namespace sumfire::data {
namespace {
// Goals come from content and a saved step index; far steps of an unlimited achievement stop at
// the largest goal instead of overflowing.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
}  // namespace

QuestData::AchievementData::AchievementData(const Properties& node) {
  // Without property keys in the node, IsAchievement is false and the quest is treated as plain.
  IsValid = !node.GetAllPropertyKeys().empty();
  _indexLimit = node.GetProp(KEY_INDEX_LIMIT).GetInt(UNLIMITED_VALUE);
  IncrementPerIndex = node.GetProp(KEY_INCREMENT_PER_INDEX).GetInt(INCREMENT_DEFAULT_VALUE);
}

int32_t QuestData::AchievementData::ClampToIndexLimit(int32_t index) const {
  if (!HasIndexLimit()) return std::max(index, 0);
  // With a limit of 5, index 7 becomes 5 and -2 becomes 0. The inner max keeps the upper bound
  // from falling below 0, which std::clamp requires.
  return std::clamp(index, 0, std::max(_indexLimit, 0));
}

int32_t QuestData::AchievementData::GetGoalProgressIncrementation(int32_t index) const {
  // The product is formed in 64 bits: index 100000 times 50000 is 5000000000, which is then cut to
  // 2147483647.
  return ClampToInt32(static_cast<int64_t>(ClampToIndexLimit(index)) * IncrementPerIndex);
}

void QuestData::SetProperties(const std::string& dataID, std::shared_ptr<Properties> properties) {
  _dataID = dataID;
  _properties = properties ? std::move(properties) : Properties::Create();
  NameKey = _properties->GetProp(KEY_NAME).GetString("");
  DescriptionSetString = _properties->GetProp(KEY_DESCRIPTION_SET).GetString("");
  RewardID = _properties->GetProp(KEY_REWARD_ID).GetString("");
  QuestTags = _properties->GetProp(KEY_TAGS).GetList({});
  QuestType = _properties->GetProp(KEY_TYPE).GetString(DEFAULT_QUEST_TYPE);
  // Reads the goal through _properties, so the tree must be in place before this line.
  BaseGoalProgress = GoalProgress();
  QuestAchievementData = AchievementData(*_properties->GetProps(KEY_ACHIEVEMENT, false));
  // The key "type" is used twice: its own value names the quest type, and the node under it holds
  // that type's parameters.
  _typeProperties = _properties->GetProps(KEY_TYPE, false);
}

int32_t QuestData::GoalProgress() const {
  return _properties->GetProp(KEY_GOAL).GetInt(DEFAULT_GOAL);
}

void QuestData::SetGoalProgress(int32_t goal) {
  // The goal is stored as text and parsed again on reading. Copies of this quest share the tree
  // and so see the new goal too.
  _properties->SetProperty(KEY_GOAL, std::to_string(goal));
}

localization::LocalizedString QuestData::GetLocalizedName() const {
  return localization::Localization::Instance().Localize(NameKey);
}

localization::LocalizedString QuestData::GetLocalizedDescription() const {
  return StaticDatabaseUtils::LocalizeDatabaseFormatSet(DescriptionSetString, _properties);
}

bool QuestData::HasTag(const std::string& tag) const {
  return std::find(QuestTags.begin(), QuestTags.end(), tag) != QuestTags.end();
}

std::optional<std::string> QuestData::GetKVTagValue(const std::string& key) const {
  return FindKVTagValue(QuestTags, key);
}

std::optional<std::string> QuestData::FindKVTagValue(const std::vector<std::string>& tags,
                                                     const std::string& key) {
  for (const auto& tag : tags) {
    std::size_t cut = tag.find('~');
    // A tag counts only with exactly one '~', so "a~b~c" is passed over.
    if (cut == std::string::npos || tag.find('~', cut + 1) != std::string::npos) continue;
    // "group~daily" gives "daily" for the key "group"; "group~" gives an empty string, which
    // differs from no match.
    if (tag.compare(0, cut, key) == 0 && cut == key.size()) return tag.substr(cut + 1);
  }
  return std::nullopt;
}

std::optional<std::string> QuestData::GetQuestTypeParameter(const std::string& propName) const {
  Property p = _typeProperties->GetProp(propName);
  if (!p.HasValue()) return std::nullopt;
  return *p.Value;
}

int32_t QuestData::GetProgressGoalAtIndex(int32_t index) const {
  if (!IsAchievement()) return GoalProgress();
  // With a base of 10 and an increment of 5, index 3 gives 10 + 15 = 25. The sum is widened as
  // well, because the increment part may already be at the largest int32_t.
  return ClampToInt32(static_cast<int64_t>(BaseGoalProgress) +
                      QuestAchievementData.GetGoalProgressIncrementation(index));
}

float QuestData::GetProgressPercentageAtIndex(int32_t progress, int32_t index,
                                              bool onlyIndexedPart) const {
  const int32_t goal = GetProgressGoalAtIndex(index);
  int32_t start = 0;
  if (onlyIndexedPart && index > 0) start = GetProgressGoalAtIndex(index - 1);
  const int64_t width = static_cast<int64_t>(goal) - start;
  // The width is also 0 for an index past the limit, or for a plain quest at an index above 0,
  // when only the indexed part is asked for: both steps then have the same goal.
  if (width <= 0) return progress >= goal ? 1.0f : 0.0f;
  // With goals of 15 and 20 and a progress of 18, the indexed part is 3 / 5 = 0.6 and the full
  // fraction 18 / 20 = 0.9. The result is not limited to 0..1: a progress of 12 gives -0.6 for the
  // indexed part.
  return static_cast<float>(static_cast<int64_t>(progress) - start) / static_cast<float>(width);
}

}  // namespace sumfire::data
