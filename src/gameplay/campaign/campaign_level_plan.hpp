#pragma once
// What one campaign level is made of, decided before its timeline is built: the opening (the
// tutorial intro on the first level, the power-up choice on every other), the enemy wave and,
// on every fifth level (index 4, 9, 14, ...) not yet duelled in this play, a challenger duel.

#include <cstdint>
#include <optional>
#include <string>

#include "gameplay/campaign/campaign_level_figures.hpp"
#include "gameplay/campaign/challenger_ai.hpp"

namespace sumfire::userdata {
class UserData;
}

namespace sumfire::gameplay {

struct ChallengerPlan {
  std::string SkinID;
  ChallengerAI::Difficulty Difficulty = ChallengerAI::Difficulty::Hard;
  std::int32_t SideHitsGoal = 4;
};

struct CampaignLevelPlan {
  enum class Opening { Intro, PowerUpSelection };
  static constexpr int CHALLENGER_EVERY = 5;
  static constexpr int CHALLENGER_AT = 4;

  std::int32_t LevelIndex = 0;
  std::int32_t LevelRandomSeed = 0;
  Opening LevelOpening = Opening::Intro;
  CampaignLevelFigures Figures;
  std::optional<ChallengerPlan> Challenger;

  static bool IsChallengerLevel(std::int32_t levelIndex);
  // The plan of the player's current level. challengerTracked: the level's stored play data
  // already holds the track data of a duel.
  static CampaignLevelPlan ForCurrentLevel(userdata::UserData& userData, bool challengerTracked);
};

}  // namespace sumfire::gameplay
