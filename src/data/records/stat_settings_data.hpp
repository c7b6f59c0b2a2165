#pragma once
// The statistics settings table ("Data/statSettingsDatabase"): campaign ranks with the
// experience at which each begins and the per-rank enemy settings.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/database/static_database.hpp"

namespace sumfire::data {

class StatSettingsData : public IStaticDatabaseData {
 public:
  static constexpr const char* CAMPAIGN_SETTINGS_ID = "campaignSettings";
  static constexpr const char* KEY_RANKS = "ranks";

  class RanksSettings {
   public:
    static constexpr const char* KEY_START_XP = "start_xp";
    static constexpr const char* KEY_LEVELS = "levels";
    static constexpr const char* KEY_XP = "xp";

    struct LevelSettings {
      static constexpr const char* KEY_ENEMY_COUNT = "enemy_count";
      static constexpr const char* KEY_ENEMY_SPAWN_DELAY = "enemy_spawn_delay";
      static constexpr const char* KEY_ENEMY_SPEED = "enemy_speed";
      static constexpr int32_t DEFAULT_ENEMY_COUNT = 15;
      static constexpr float DEFAULT_ENEMY_SPAWN_DELAY = 2.5f;
      static constexpr float DEFAULT_ENEMY_SPEED = 2.5f;

      int32_t Level = 0;
      float LevelXP = 0;
      std::shared_ptr<data::Properties> Properties;

      int32_t EnemyCount() const;
      float EnemySpawnDelay() const;
      float EnemySpeed() const;
    };

    // The default: one rank 1 at 0 experience with the default enemy settings.
    RanksSettings();
    // Reads the "ranks" node. When no rank can be read, one default rank stands in (logged),
    // so that a new player can always start.
    explicit RanksSettings(const std::shared_ptr<data::Properties>& ranksNode);

    float StartXP = 0;
    std::vector<LevelSettings> Levels;
    int32_t MinLevel = 0;
    int32_t MaxLevel = 0;

    // Scanning from the last rank to the first: the first whose xp ≤ xp; the first rank
    // when none qualifies.
    const LevelSettings& GetFirstLevelSettingsForXP(float xp) const;
    // The rank with that number, clamped to [MinLevel, MaxLevel].
    const LevelSettings& GetLevelSettingsForLevel(int32_t level) const;
    // True when no rank was read and the one default rank stands in: its range [0, 0] is no
    // real limit on experience.
    bool IsFallback() const { return _fallback; }

   private:
    void AddDefaultLevel();
    bool _fallback = false;
    std::unordered_map<int32_t, std::size_t> _levelToIndexMap;
  };

  const std::string& DataID() const override { return _dataID; }
  void SetProperties(const std::string& dataID, std::shared_ptr<Properties> properties) override;

  RanksSettings Ranks;

 private:
  std::string _dataID;
};

}  // namespace sumfire::data
