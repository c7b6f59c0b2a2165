#pragma once
// Connects the local online game service to a scene's interface: its sign-in prompt opens the
// profile popup and its leaderboard screen opens the leaderboard popup, both on the scene's
// popup manager. The scene root installs them for its lifetime.

#include <memory>

#include "services/online/local_game_service.hpp"

namespace sumfire {

class PopupManagerModel;

// The profile and leaderboard popup templates (once per run).
void RegisterPlatformPopupTemplates();

// The service's screens on this popup manager, while the token lives (their templates are
// registered too).
[[nodiscard]] services::LocalGameService::Installation InstallPlatformServiceScreens(
    const std::shared_ptr<PopupManagerModel>& popupManager);

}  // namespace sumfire
