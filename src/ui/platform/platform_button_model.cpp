/*
 * Follows the sign-in state for a platform button and, for the game service's button, opens and
 * updates an account popup. Login changes, the popup gaining focus and the opening itself all lead
 * to a refresh of the popup's avatar, and the first and last of these also set the user name. The
 * popup and its manager are held weakly, so each use has to lock them and cope with their absence.
 * Pictures are delivered through a callback, which may run at once or after a download.
 */
#include "ui/platform/platform_button_model.hpp"

#include <exception>

#include "data/assets/game_assets.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/render/picture.hpp"
#include "localization/localization_system.hpp"
#include "services/online/gpgs_login_module.hpp"
#include "services/online/local_game_service.hpp"
#include "services/online/network_utils.hpp"
#include "services/online/platform_globals.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/popups/popup_manager_model.hpp"

namespace sumfire {

namespace {

using localization::Localization;

// The platform table's entry of the online game service.
bool TryGetPlatformEntry(DataAssets::PlatformAssetsData& entry) {
  // A missing table, a missing entry and an exception all end as false, so callers must check the
  // result before reading the entry.
  try {
    const auto table = DataAssets::PlatformAssets::Instance();
    return table && table->TryGetAsset(services::PlatformGlobals::GPGS_ID, entry);
  } catch (const std::exception& error) {
    engine::Log::Warning(error.what());
    return false;
  }
}

}  // namespace

// --- PlatformButtonModel ------------------------------------------------------------------

PlatformButtonModel::PlatformButtonModel(const std::shared_ptr<services::ILoginModule>& loginModule,
                                         bool usesActiveBadge)
    : _usesActiveBadge(usesActiveBadge), _loginModule(loginModule) {
  if (loginModule) {
    // During base construction a call cannot reach a derived class's override; OnModelReady passes
    // the current state on again.
    OnLoginStateChangedEvent(loginModule->IsLoggedIn());
    _loginStateChanged = loginModule->LoginStateChangedEvent().Subscribe(
        engine::Lifetime::Of(WeakSelf()), [this](bool state) {
          if (!IsDestroyed()) OnLoginStateChangedEvent(state);
        });
  }
}

void PlatformButtonModel::OnModelReady() {
  if (auto module = LoginModule()) OnLoginStateChangedEvent(module->IsLoggedIn());
}

void PlatformButtonModel::OnModelDestroy() {
  _loginStateChanged.Reset();
}

void PlatformButtonModel::SetActiveBadgeState(bool active) {
  // Buttons without a badge ignore the call entirely: no state is stored and no event is raised.
  if (!_usesActiveBadge) return;
  _activeBadgeState = active;
  _activeBadgeStateSetEvent.Raise(active);
}

// --- GooglePlayPlatformButtonModel --------------------------------------------------------

GooglePlayPlatformButtonModel::GooglePlayPlatformButtonModel(
    const std::shared_ptr<services::ILoginModule>& loginModule,
    const std::shared_ptr<PopupManagerModel>& popupManagerModel)
    : PlatformButtonModel(loginModule, true),
      _popupManagerModel(popupManagerModel),
      _gpgsLoginModule(std::dynamic_pointer_cast<services::GPGSLoginModule>(loginModule)) {
  if (popupManagerModel)
    _popupStateChanged = popupManagerModel->PopupStateChangedEvent().Subscribe(
        engine::Lifetime::Of(WeakSelf()), [this](BasePopupModel* popup) {
          if (!IsDestroyed()) OnPopupStateChangedEvent(popup);
        });
}

std::string GooglePlayPlatformButtonModel::PlatformID() const {
  return services::PlatformGlobals::GPGS_ID;
}

void GooglePlayPlatformButtonModel::OnModelDestroy() {
  // The base call drops the login subscription; this class adds only the popup one.
  PlatformButtonModel::OnModelDestroy();
  _popupStateChanged.Reset();
}

std::string GooglePlayPlatformButtonModel::GetDefaultPlatformImage() {
  DataAssets::PlatformAssetsData entry;
  // An empty path means the platform entry could not be read.
  return TryGetPlatformEntry(entry) ? entry.PlatformIcon.Path : std::string();
}

void GooglePlayPlatformButtonModel::Use() {
  const auto manager = _popupManagerModel.lock();
  // While an earlier popup is still referenced, another press does nothing. The reference is
  // cleared when that popup closes.
  if (!manager || _googlePlayPopup.lock()) return;
  DataAssets::PlatformAssetsData entry;
  if (!TryGetPlatformEntry(entry)) return;
  std::string avatar;
  // The lambda writes to a local variable, so the callback must run before Use returns. Passing
  // false guarantees that by ruling out the download.
  GetUserAvatar([&avatar](const std::string& picture) { avatar = picture; }, false);
  auto& loc = Localization::Instance();
  std::weak_ptr<BaseModel> weak = WeakSelf();
  const auto popup =
      GenericPopupModel::BuildPopup(loc.Localize(entry.PlatformNameKey))
          .SetLoginButton(LoginModule())
          .AddGenericButton(
              GenericPopupModel::ButtonType::Neutral, loc.Localize("leaderboards"),
              [weak, this] {
                // The weak pointer is tested first because the popup's button can outlive this
                // model, and IsDestroyed must not be called on a dead object. The sign-in check
                // comes last since it may open a warning.
                if (weak.lock() && !IsDestroyed() && SignedInCheckOrWarningPopup("leaderboards"))
                  services::LocalGameService::Instance().ShowLeaderboardUI();
              },
              GenericPopupModel::ButtonTextSize::Small)
          .NameLastButton("LeaderboardsButton")
          .AddCloseButton()
          .AddGenericCloseButton(GenericPopupModel::ButtonType::Negative, loc.Localize("back"),
                                 GenericPopupModel::ButtonTextSize::Normal)
          .SetIcon(avatar)
          .SetSize(GenericPopupModel::GenericSize::Large)
          .SetDescriptionSize(GenericPopupModel::TextSize::Normal)
          .Result();
  // Set before the request, so that state events for this popup can be matched, and before the
  // refresh below, which returns early without it.
  _googlePlayPopup = popup;
  manager->RequestPopup(popup, true);
  // Fills in the description, which the builder left unset, and fetches the avatar again, this
  // time with the download allowed.
  if (auto module = LoginModule()) OnLoginStateChangedEvent(module->IsLoggedIn());
}

void GooglePlayPlatformButtonModel::OnLoginStateChangedEvent(bool state) {
  PlatformButtonModel::OnLoginStateChangedEvent(state);
  const auto popup = _googlePlayPopup.lock();
  if (!popup) return;
  SetPopupIconFromAvatar();
  // Null when the login module given to the constructor is of another type, as the dynamic cast
  // then fails; the description becomes a dash.
  const auto module = _gpgsLoginModule.lock();
  const std::string name = module ? module->Username() : std::string();
  popup->SetLiteralDescription(name.empty() ? "-" : name);
}

void GooglePlayPlatformButtonModel::OnPopupStateChangedEvent(BasePopupModel* popup) {
  const auto own = _googlePlayPopup.lock();
  // The manager reports other popups too, so only the one opened by Use is let through.
  if (!own || popup != own.get()) return;
  if (popup->PopupState() == BasePopupModel::PopupModelState::Closed) {
    // Cleared explicitly so Use can open a new popup even if something still holds the closed one.
    _googlePlayPopup.reset();
  } else if (popup->PopupState() == BasePopupModel::PopupModelState::Focussed) {
    SetPopupIconFromAvatar();
  }
}

void GooglePlayPlatformButtonModel::SetPopupIconFromAvatar() {
  // A weak copy goes into the callback, so a late download neither keeps the popup alive nor
  // touches one that is gone.
  std::weak_ptr<GenericPopupModel> popup = _googlePlayPopup;
  GetUserAvatar(
      [popup](const std::string& picture) {
        if (auto open = popup.lock()) open->SetIcon(picture);
      },
      true);
}

// Returns true only when signed in; otherwise it asks for a warning popup and returns false. The
// argument is a localization key, not display text. Without a popup manager the answer is still
// false, just with no warning.
bool GooglePlayPlatformButtonModel::SignedInCheckOrWarningPopup(const std::string& featureNameKey) {
  const auto module = LoginModule();
  if (module && module->IsLoggedIn()) return true;
  if (const auto manager = _popupManagerModel.lock()) {
    auto& loc = Localization::Instance();
    const auto warning =
        GenericPopupModel::BuildPopup(
            loc.Localize("please_signed_in"),
            loc.LocalizeFormatKeys("please_signed_in_to_use_x", {featureNameKey}))
            .AddCloseButton()
            .AddGenericCloseButton(GenericPopupModel::ButtonType::Negative, loc.Localize("back"),
                                   GenericPopupModel::ButtonTextSize::Normal)
            .Result();
    manager->RequestPopup(warning, true);
  }
  return false;
}

// Tries the sources in order: the platform icon if nobody is signed in, the user's stored avatar,
// a download from the avatar URL if incUrlCall allows it, and the icon again as the last resort.
void GooglePlayPlatformButtonModel::GetUserAvatar(const AvatarCallback& callback, bool incUrlCall) {
  if (!callback) return;
  try {
    const auto module = LoginModule();
    const auto& user = services::LocalGameService::Instance().LocalUser();
    if (!module || !module->IsLoggedIn() || !user) {
      callback(GetDefaultPlatformImage());
      return;
    }
    if (!user->avatar.empty()) {
      callback(user->avatar);
      return;
    }
    engine::Application* app = App();
    if (incUrlCall && app != nullptr && !user->avatarUrl.empty()) {
      // The key depends only on the user id, so id 42 gives Runtime/Avatars/42 and a later
      // download for that user is put under the same path.
      const std::string path = "Runtime/Avatars/" + std::to_string(user->id);
      services::NetworkUtils::GetTexture(
          *app, user->avatarUrl,
          [callback, path, app](const engine::render::TexturePtr& texture) {
            // A null texture means the download gave no picture, so the receiver still gets the
            // icon.
            if (!texture) {
              callback(GetDefaultPlatformImage());
              return;
            }
            // The texture must be in the library before the callback hands out the path that
            // refers to it.
            engine::render::PictureLibrary::Of(*app).Put(path, texture);
            callback(path);
          },
          engine::Lifetime::Of(WeakSelf()));
      return;
    }
    callback(GetDefaultPlatformImage());
  } catch (const std::exception& error) {
    // Reached for exceptions thrown before this method returns; a download that fails later is
    // handled by the null texture check instead.
    engine::Log::Warning(std::string("[Services]: the avatar falls back to the icon: ") +
                         error.what());
    callback(GetDefaultPlatformImage());
  }
}

}  // namespace sumfire
