/*
 * Turns a previous and a current level into progress text, a milestone check and a fill fraction,
 * taking the milestones themselves from UserLevelsData.
 */
#include "ui/results/levels_progress_model.hpp"

#include "engine/core/format.hpp"
#include "userdata/user_levels_data.hpp"

namespace sumfire {

using userdata::UserLevelsData;

LevelsProgressModel::LevelsProgressModel(std::int32_t currentLevel)
    : LevelsProgressModel(currentLevel, currentLevel) {}

LevelsProgressModel::LevelsProgressModel(std::int32_t previousLevel, std::int32_t currentLevel)
    : _previousLevel(previousLevel), _currentLevel(currentLevel) {}

std::int32_t LevelsProgressModel::GetNextMilestoreFor(std::int32_t level) {
  return UserLevelsData::GetNextMilestoneForLevel(level);
}

std::string LevelsProgressModel::GetProgressText(std::int32_t level) {
  return engine::Format("{0}/{1}", level, GetNextMilestoreFor(level));
}

std::string LevelsProgressModel::GetMilestoneProgressText(std::int32_t level) {
  return engine::Format("{0}/{1}", level, level);
}

bool LevelsProgressModel::IsCurrentLevelIsNextNextMilestone() const {
  // Going past the milestone counts as well as landing on it: from level 4, whose next milestone
  // is 5, both 5 and 6 give true.
  return _currentLevel >= GetNextMilestoreFor(_previousLevel);
}

float LevelsProgressModel::GetProgressNormalized(std::int32_t level) {
  // Cast before dividing, since whole-number division would drop the fraction: level 7 after
  // milestone 5 gives 2 / 5 = 0.4.
  return static_cast<float>(level - UserLevelsData::GetPreviousMilestoneForLevel(level)) /
         static_cast<float>(UserLevelsData::MILESTONE_COUNT);
}

}  // namespace sumfire
