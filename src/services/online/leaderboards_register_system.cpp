/*
 * Reads scores from the player data and passes them to LocalGameService. Sections of the data that
 * are absent are skipped, and ReportScore checks the login for each score separately.
 */
#include "services/online/leaderboards_register_system.hpp"

#include "services/online/gpgs_login_module.hpp"
#include "services/online/local_game_service.hpp"
#include "services/online/platform_globals.hpp"
#include "userdata/user_data.hpp"
#include "userdata/user_levels_data.hpp"
#include "userdata/user_quests_data.hpp"

namespace sumfire::services {

void LeaderboardsRegisterSystem::UpdateLeaderboards(userdata::UserData& userData) {
  using LevelState = userdata::UserLevelsData::LevelData::LevelState;
  if (const auto& levels = userData.LevelsData()) {
    ReportScore(levels->GetTotalRecordedLevelsInState(LevelState::Beaten),
                GPGSIds::leaderboard_campaign_levels_beaten, {});
    ReportScore(levels->CurrentLevel, GPGSIds::leaderboard_campaign_current_level, {});
  }
  if (const auto& quests = userData.QuestsData())
    ReportScore(quests->GetQuestProgression(CHALLENGERS_QUEST_ID, false).CurrentProgress,
                GPGSIds::leaderboard_challengers_beaten, {});
}

void LeaderboardsRegisterSystem::ReportScore(std::int64_t score, const std::string& boardID,
                                             const LeaderboardHandler& callback) {
  // The lock keeps the module alive during the call. The result is null when the module is gone or
  // is of another type.
  const auto module = std::dynamic_pointer_cast<GPGSLoginModule>(_loginModule.lock());
  // The callback is not called on this path, so a caller must not wait for it.
  if (!module || !module->IsLoggedIn()) return;
  LocalGameService::Instance().ReportScore(score, boardID, [callback](bool success) {
    if (callback) callback(PlatformGlobals::GPGS_ID, success);
  });
}

}  // namespace sumfire::services
