#pragma once
// The player's campaign rank and rank experience.

#include <cstdint>

#include "data/records/stat_settings_data.hpp"
#include "data/settings/data_settings.hpp"
#include "saveload/storage_interfaces.hpp"

namespace sumfire::userdata {
namespace SLS = Orlo::SaveLoadSystem;

class UserStatsData final : public SLS::ISaveable {
 public:
  static constexpr const char* STORAGE_USER_CAMPAIGN_RANK_KEY = "CampaignRankKey";
  static constexpr const char* STORAGE_USER_CAMPAIGN_RANK_XP_KEY = "CampaignRankXPKey";

  // A new player: the start experience of the rank table.
  UserStatsData();
  // Loaded values are taken as they are; the rank is clamped where it is used.
  explicit UserStatsData(SLS::IStorageLoader& loader);

  std::int32_t CampaignRank() const { return _campaignRank; }
  float CampaignRankXP() const { return _campaignRankXP; }

  // Clamps the experience to the table's range and sets the rank it reaches. Without rank
  // settings (the fallback rank) the experience is kept as it is.
  void SetUserCampaignRankXP(float xp);
  data::StatSettingsData::RanksSettings::LevelSettings GetCurrentCampaignLevelSettings() const;
  void EndCampaignLevelTrack() {}

  static std::shared_ptr<data::UserStatSettings> SettingsDatabase();
  // A fresh copy of the record "campaignSettings".
  static data::StatSettingsData CampaignSettings();

  void Save(SLS::IStorageSaver& saver) override;
  void LoadingCompleted() override {}

 private:
  std::int32_t _campaignRank = 0;
  float _campaignRankXP = 0;
};

}  // namespace sumfire::userdata
