#pragma once
// The figures of one campaign level: how many enemies its wave sends, how long the wave waits
// after each enemy and how fast they fly. The first five levels grow by three enemies each;
// later levels take the count from the level settings of the player's rank.
//
// Content that cannot make a playable wave is mended with a warning: a count below one becomes
// one (a wave always ends and the rank formula never divides by zero), and a delay or speed
// that is not a finite positive number becomes the default.

#include <cstdint>

#include "data/records/stat_settings_data.hpp"

namespace sumfire::gameplay {

struct CampaignLevelFigures {
  static constexpr int FIXED_COUNT_LEVELS = 5;
  static constexpr std::int32_t ENEMIES_PER_EARLY_LEVEL = 3;

  std::int32_t EnemiesInLevel = 1;
  float DelayAfterEachEnemy =
      data::StatSettingsData::RanksSettings::LevelSettings::DEFAULT_ENEMY_SPAWN_DELAY;
  float EnemySpeed = data::StatSettingsData::RanksSettings::LevelSettings::DEFAULT_ENEMY_SPEED;

  static CampaignLevelFigures ForLevel(
      int levelIndex, const data::StatSettingsData::RanksSettings::LevelSettings& settings);
};

}  // namespace sumfire::gameplay
