/*
 * Works out the wave figures of a level from its index and the rank's settings. The enemy count
 * comes from a fixed formula for early levels and from the settings afterwards, while delay and
 * speed are read from the settings at every level. Values that are given but unusable are logged
 * and replaced, so the caller gets figures in range without checking them.
 */
#include "gameplay/campaign/campaign_level_figures.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"

namespace sumfire::gameplay {

namespace {

using LevelSettings = data::StatSettingsData::RanksSettings::LevelSettings;

// The property as a float; the default (with a warning) when it is given but not a finite
// positive number.
float PositiveFloat(const LevelSettings& settings, const char* key, float defaultValue) {
  if (!settings.Properties) return defaultValue;
  data::Property property = settings.Properties->GetProp(key);
  // A property without a value is normal and takes the default without a warning.
  if (!property.Value.has_value()) return defaultValue;
  float value = 0.0f;
  // The finite check is needed because infinity would pass the comparison with zero.
  if (property.TryGetFloat(value) && std::isfinite(value) && value > 0.0f) return value;
  engine::Log::Warning("Campaign level settings of rank " + std::to_string(settings.Level) +
                       ": \"" + key + "\" = \"" + *property.Value +
                       "\" is not a positive number; using " + std::to_string(defaultValue));
  return defaultValue;
}

}  // namespace

CampaignLevelFigures CampaignLevelFigures::ForLevel(int levelIndex, const LevelSettings& settings) {
  CampaignLevelFigures figures;
  std::int64_t enemies = 0;
  // Index 0 gives 0 * 3 + 3 = 3 enemies and index 4 gives 15; from index 5 on the settings decide.
  if (levelIndex < FIXED_COUNT_LEVELS) {
    enemies =
        static_cast<std::int64_t>(levelIndex) * ENEMIES_PER_EARLY_LEVEL + ENEMIES_PER_EARLY_LEVEL;
  } else {
    enemies = settings.Properties ? settings.Properties->GetProp(LevelSettings::KEY_ENEMY_COUNT)
                                        .GetInt(LevelSettings::DEFAULT_ENEMY_COUNT)
                                  : LevelSettings::DEFAULT_ENEMY_COUNT;
  }
  // Covers both branches: a configured 0 ends up here, and so does index -1, which computes to 0.
  if (enemies < 1) {
    engine::Log::Warning("Campaign level " + std::to_string(levelIndex) + " would have " +
                         std::to_string(enemies) + " enemies (rank " +
                         std::to_string(settings.Level) + " \"" + LevelSettings::KEY_ENEMY_COUNT +
                         "\"); using 1");
    enemies = 1;
  }
  figures.EnemiesInLevel = static_cast<std::int32_t>(enemies);
  figures.DelayAfterEachEnemy = PositiveFloat(settings, LevelSettings::KEY_ENEMY_SPAWN_DELAY,
                                              LevelSettings::DEFAULT_ENEMY_SPAWN_DELAY);
  figures.EnemySpeed =
      PositiveFloat(settings, LevelSettings::KEY_ENEMY_SPEED, LevelSettings::DEFAULT_ENEMY_SPEED);
  return figures;
}

}  // namespace sumfire::gameplay
