/*
 * Hooks the local game service up to popups. Installing first registers the two view templates,
 * then gives the service two callbacks: one asks the player for a profile and passes the answer
 * back through the popup, the other shows the leaderboards. Both hold the popup manager weakly and
 * look it up at each call, so they neither keep it alive nor depend on it still being there.
 */
#include "ui/platform/platform_services.hpp"

#include "ui/platform/leaderboard_popup.hpp"
#include "ui/platform/profile_popup.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/popups/popup_view_templates.hpp"

namespace sumfire {

void RegisterPlatformPopupTemplates() {
  PopupViewTemplates::Register(ProfilePopupModel::POPUP_ID, [](engine::SceneObject& parent) {
    return static_cast<GamePopupView*>(ProfilePopupView::BuildTemplate(parent));
  });
  PopupViewTemplates::Register(LeaderboardPopupModel::POPUP_ID, [](engine::SceneObject& parent) {
    return static_cast<GamePopupView*>(LeaderboardPopupView::BuildTemplate(parent));
  });
}

services::LocalGameService::Installation InstallPlatformServiceScreens(
    const std::shared_ptr<PopupManagerModel>& popupManager) {
  RegisterPlatformPopupTemplates();
  std::weak_ptr<PopupManagerModel> weak = popupManager;
  auto& service = services::LocalGameService::Instance();
  return service.Install(
      [weak](std::function<void(const std::optional<services::LocalGameService::ProfileChoice>&)>
                 answer) {
        auto manager = weak.lock();
        if (!manager || manager->IsDestroyed()) {
          // The prompt is answered even when there is no manager to show it, so the service is not
          // left waiting.
          answer(std::nullopt);
          return;
        }
        std::vector<std::string> names;
        for (const auto& profile : services::LocalGameService::Instance().Profiles())
          names.push_back(profile.name);
        // From here the popup model holds the answer callback and calls it on confirming or
        // closing.
        manager->RequestPopup(MakeModel<ProfilePopupModel>(std::move(answer), std::move(names)),
                              true);
      },
      [weak] {
        auto manager = weak.lock();
        if (!manager || manager->IsDestroyed()) return;
        // With nobody signed in, the popup gets no user id.
        const auto& user = services::LocalGameService::Instance().LocalUser();
        manager->RequestPopup(MakeModel<LeaderboardPopupModel>(
                                  LeaderboardPopupModel::LoadBoards(),
                                  user ? std::optional<std::int64_t>(user->id) : std::nullopt),
                              true);
      });
}

}  // namespace sumfire
