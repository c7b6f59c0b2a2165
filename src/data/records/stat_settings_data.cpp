/*
 * Reads rank levels from a property tree into a consecutive list and finds a level by XP or by
 * number. Reading stops at the first bad level and keeps those before it; if none remain, one
 * default level is used. Both constructors therefore leave at least one entry in Levels, which the
 * lookups rely on when they fall back to the front.
 */
#include "data/records/stat_settings_data.hpp"

#include <algorithm>

#include "data/database/text_utils.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace sumfire::data {

using LevelSettings = StatSettingsData::RanksSettings::LevelSettings;

int32_t LevelSettings::EnemyCount() const {
  // A level without a tree answers with the default; the two getters below do the same.
  return Properties ? Properties->GetProp(KEY_ENEMY_COUNT).GetInt(DEFAULT_ENEMY_COUNT)
                    : DEFAULT_ENEMY_COUNT;
}
float LevelSettings::EnemySpawnDelay() const {
  return Properties ? Properties->GetProp(KEY_ENEMY_SPAWN_DELAY).GetFloat(DEFAULT_ENEMY_SPAWN_DELAY)
                    : DEFAULT_ENEMY_SPAWN_DELAY;
}
float LevelSettings::EnemySpeed() const {
  return Properties ? Properties->GetProp(KEY_ENEMY_SPEED).GetFloat(DEFAULT_ENEMY_SPEED)
                    : DEFAULT_ENEMY_SPEED;
}

StatSettingsData::RanksSettings::RanksSettings() {
  AddDefaultLevel();
}

void StatSettingsData::RanksSettings::AddDefaultLevel() {
  Levels.clear();
  _levelToIndexMap.clear();
  // The default is level 1, reached at 0 XP, with an empty tree so that its enemy values are the
  // defaults.
  Levels.push_back(LevelSettings{1, 0.0f, Properties::Create()});
  _levelToIndexMap.emplace(1, 0);
  MinLevel = MaxLevel = 1;
  StartXP = 0;
  _fallback = true;
}

StatSettingsData::RanksSettings::RanksSettings(const std::shared_ptr<data::Properties>& ranksNode) {
  auto node = ranksNode ? ranksNode : Properties::Create();
  auto levelsNode = node->GetProps(KEY_LEVELS, false);
  const auto& keys = levelsNode->GetAllHoldingPropertyKeys();
  int32_t previous = 0;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    auto number = ParseInt32(keys[k]);
    // A key that is not a whole number is skipped without ending the list.
    if (!number) continue;
    const int32_t level = *number;
    // The first key may be any level, but later ones must rise by one: 3, 4, 5 is accepted, while
    // 1, 2, 4 stops at 4 and keeps 1 and 2. The 64-bit sum avoids overflow at the largest int32_t.
    if (k > 0 && static_cast<int64_t>(level) != static_cast<int64_t>(previous) + 1) {
      engine::Log::Error(
          engine::Format("Level {0} is noted as level after {1}, expected {2} ({1} + 1)", level,
                         previous, static_cast<int64_t>(previous) + 1));
      break;
    }
    auto levelNode = levelsNode->FindChild(keys[k]);
    Property xpProperty;
    if (!levelNode->TryGetProp(KEY_XP, xpProperty)) {
      engine::Log::Error(engine::Format("No `xp` value given to level {0}", level));
      break;
    }
    float xp = 0;
    if (!xpProperty.TryGetFloat(xp)) {
      engine::Log::Error(engine::Format("Level {0}'s xp ({1}) not parseable to a float!", level,
                                        xpProperty.Value.value_or("")));
      break;
    }
    // The size is taken before the push, so it is the index the new level is about to get.
    _levelToIndexMap[level] = Levels.size();
    Levels.push_back(LevelSettings{level, xp, levelNode});
    previous = level;
  }
  if (Levels.empty()) {
    if (!node->IsEmpty()) {
      engine::Log::Error("No rank could be read from the ranks settings; one default rank is used");
    }
    AddDefaultLevel();
    return;
  }
  // Levels are consecutive and rising, so the ends of the list are the lowest and highest level.
  MinLevel = Levels.front().Level;
  MaxLevel = Levels.back().Level;
  // Without a start value, the XP of the first level is used.
  StartXP = node->GetProp(KEY_START_XP).GetFloat(Levels.front().LevelXP);
}

const LevelSettings& StatSettingsData::RanksSettings::GetFirstLevelSettingsForXP(float xp) const {
  // Searches from the highest level down. With levels at 0, 100 and 250 XP, 120 XP finds the one
  // at 100; XP below every threshold gives the first level.
  for (auto it = Levels.rbegin(); it != Levels.rend(); ++it) {
    if (it->LevelXP <= xp) return *it;
  }
  return Levels.front();
}

const LevelSettings& StatSettingsData::RanksSettings::GetLevelSettingsForLevel(
    int32_t level) const {
  // With levels 1 to 10, asking for 99 gives level 10 and asking for 0 gives level 1.
  int32_t clamped = std::clamp(level, MinLevel, MaxLevel);
  auto it = _levelToIndexMap.find(clamped);
  return it == _levelToIndexMap.end() ? Levels.front() : Levels[it->second];
}

void StatSettingsData::SetProperties(const std::string& dataID,
                                     std::shared_ptr<Properties> properties) {
  _dataID = dataID;
  if (!properties) properties = Properties::Create();
  // Replaces the ranks as a whole, so references to level settings obtained earlier must not be
  // used afterwards.
  Ranks = RanksSettings(properties->GetProps(KEY_RANKS, false));
}

}  // namespace sumfire::data
