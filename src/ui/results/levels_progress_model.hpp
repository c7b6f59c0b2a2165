#pragma once
// The campaign's progress toward its next milestone (every fifth level), from a previous level
// to the current one; with both equal it shows the present progress without animation.

#include <cstdint>
#include <string>

#include "framework/core/base_model.hpp"

namespace sumfire {

class LevelsProgressModel : public BaseModel {
 public:
  explicit LevelsProgressModel(std::int32_t currentLevel);
  LevelsProgressModel(std::int32_t previousLevel, std::int32_t currentLevel);

  std::int32_t CurrentLevel() const { return _currentLevel; }
  std::int32_t PreviousLevel() const { return _previousLevel; }

  static std::int32_t GetNextMilestoreFor(std::int32_t level);
  // "level/next milestone".
  static std::string GetProgressText(std::int32_t level);
  // "level/level": the milestone reached.
  static std::string GetMilestoneProgressText(std::int32_t level);
  // The previous level's next milestone was reached.
  bool IsCurrentLevelIsNextNextMilestone() const;
  // The part of the current five-level block done at the level, 0 to 1.
  static float GetProgressNormalized(std::int32_t level);

 private:
  std::int32_t _previousLevel;
  std::int32_t _currentLevel;
};

}  // namespace sumfire
