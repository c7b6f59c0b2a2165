/*
 * Loads the campaign stat settings and checks that each rank has usable enemy values and does not
 * begin below the one before it. Without the record it reports an error and stops.
 */
#include "verification/internal/check_support.hpp"

namespace sumfire::verification {

void CheckStats(ContentReport& report, const Tables& t) {
  StatSettingsData stats;
  {
    CaptureInto capture(report, StatSettingsData::CAMPAIGN_SETTINGS_ID);
    if (!t.stats->GetFirstData(StatSettingsData::CAMPAIGN_SETTINGS_ID, stats)) {
      report.Error("Data/statSettingsDatabase has no record campaignSettings");
      return;
    }
  }
  const auto& ranks = stats.Ranks;
  // Starts far below any sensible threshold so that the first rank raises no order warning; equal
  // thresholds pass as well.
  float previous = -1e30f;
  for (const auto& level : ranks.Levels) {
    const std::string where = "Rank " + std::to_string(level.Level);
    if (level.EnemyCount() < 1) report.Error(where + " has enemy_count below 1");
    if (level.EnemySpawnDelay() <= 0) report.Error(where + " has a spawn delay of 0 or less");
    if (level.EnemySpeed() <= 0) report.Error(where + " has an enemy speed of 0 or less");
    if (level.LevelXP < previous) report.Warning(where + " begins below the rank before it");
    previous = level.LevelXP;
  }
  const auto& first = ranks.Levels.front();
  // A spawn delay of exactly 2.5 with a speed of 2.5 passes, while a delay of 2.4 warns.
  if (first.EnemySpawnDelay() < 2.5f || first.EnemySpeed() > 2.5f) {
    report.Warning("The first rank also drives the tutorial levels: keep it gentle");
  }
}

}  // namespace sumfire::verification
