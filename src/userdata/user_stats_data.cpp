/*
 * Turns campaign experience into a rank with the help of the rank table, and saves both. The
 * settings are requested on each use instead of being kept in the object. New experience goes
 * through SetUserCampaignRankXP, which derives the rank from it, while loading restores both
 * numbers as stored.
 */
#include "userdata/user_stats_data.hpp"

#include <algorithm>

#include "framework/core/session_settings.hpp"

namespace sumfire::userdata {

std::shared_ptr<data::UserStatSettings> UserStatsData::SettingsDatabase() {
  return SessionSettings::Request<data::UserStatSettings>();
}

data::StatSettingsData UserStatsData::CampaignSettings() {
  return SettingsDatabase()->StatSettingsDatabase().GetFirstData(
      data::StatSettingsData::CAMPAIGN_SETTINGS_ID);
}

UserStatsData::UserStatsData() {
  // Going through the setter also derives the starting rank.
  SetUserCampaignRankXP(CampaignSettings().Ranks.StartXP);
}

UserStatsData::UserStatsData(SLS::IStorageLoader& loader) {
  loader.LoadValue(STORAGE_USER_CAMPAIGN_RANK_KEY, _campaignRank);
  loader.LoadValue(STORAGE_USER_CAMPAIGN_RANK_XP_KEY, _campaignRankXP);
}

void UserStatsData::SetUserCampaignRankXP(float xp) {
  // A named copy, since ranks refers into it for the rest of the method.
  const data::StatSettingsData settings = CampaignSettings();
  const auto& ranks = settings.Ranks;
  _campaignRank = ranks.GetFirstLevelSettingsForXP(xp).Level;
  if (ranks.IsFallback()) {
    // Without rank settings (missing or unreadable file) experience keeps accumulating, so the
    // player's progress is there when the settings are back.
    _campaignRankXP = xp;
    return;
  }
  const float lowest = ranks.GetLevelSettingsForLevel(ranks.MinLevel).LevelXP;
  const float highest = ranks.GetLevelSettingsForLevel(ranks.MaxLevel).LevelXP;
  // std::clamp needs ordered bounds, so min and max cover a table whose experience falls as the
  // level rises. With bounds 0 and 500, 620 becomes 500.
  _campaignRankXP = std::clamp(xp, std::min(lowest, highest), std::max(lowest, highest));
}

data::StatSettingsData::RanksSettings::LevelSettings
UserStatsData::GetCurrentCampaignLevelSettings() const {
  return CampaignSettings().Ranks.GetLevelSettingsForLevel(_campaignRank);
}

void UserStatsData::Save(SLS::IStorageSaver& saver) {
  saver.SaveValue(STORAGE_USER_CAMPAIGN_RANK_KEY, _campaignRank);
  saver.SaveValue(STORAGE_USER_CAMPAIGN_RANK_XP_KEY, _campaignRankXP);
}

}  // namespace sumfire::userdata
