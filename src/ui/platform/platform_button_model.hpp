#pragma once
// The main menu's online service button. PlatformButtonModel shows whether the player is
// signed in (the badge); GooglePlayPlatformButtonModel opens the service's popup with the
// player's name and avatar, the sign-in button and the leaderboards.
//
// For a menu: when the scene has a login module,
//   auto button = MakeModel<GooglePlayPlatformButtonModel>(loginModule, popupManager);
//   Controller::Link(*button, PlatformButtonView::Build(parent, "PlatformButton", ...));

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "framework/core/base_model.hpp"
#include "services/login/login_module.hpp"

namespace sumfire {

class BasePopupModel;
class GenericPopupModel;
class PopupManagerModel;
namespace services {
class GPGSLoginModule;
}

class PlatformButtonModel : public BaseModel {
 public:
  engine::Event<bool>& ActiveBadgeStateSetEvent() { return _activeBadgeStateSetEvent; }
  bool ActiveBadgeState() const { return _activeBadgeState; }
  bool UsesActiveBadge() const { return _usesActiveBadge; }
  std::shared_ptr<services::ILoginModule> LoginModule() const { return _loginModule.lock(); }

  virtual std::string PlatformID() const = 0;
  virtual void OnLoginStateChangedEvent(bool loginState) { SetActiveBadgeState(loginState); }
  virtual void Use() {}

  void SetActiveBadgeState(bool active);

 protected:
  PlatformButtonModel(const std::shared_ptr<services::ILoginModule>& loginModule,
                      bool usesActiveBadge);
  void OnModelReady() override;
  void OnModelDestroy() override;

 private:
  engine::EventSource<bool> _activeBadgeStateSetEvent;
  bool _activeBadgeState = false;
  bool _usesActiveBadge = false;
  std::weak_ptr<services::ILoginModule> _loginModule;
  engine::Subscription _loginStateChanged;
};

class GooglePlayPlatformButtonModel final : public PlatformButtonModel {
 public:
  // A picture path (the platform icon when the player has no avatar); empty: none.
  using AvatarCallback = std::function<void(const std::string&)>;

  GooglePlayPlatformButtonModel(const std::shared_ptr<services::ILoginModule>& loginModule,
                                const std::shared_ptr<PopupManagerModel>& popupManagerModel);

  std::string PlatformID() const override;
  void OnLoginStateChangedEvent(bool state) override;
  void Use() override;

  // True when signed in; otherwise opens the "please sign in" popup for the feature.
  bool SignedInCheckOrWarningPopup(const std::string& featureNameKey);
  // The player's avatar; with incUrlCall an avatar address may be downloaded.
  void GetUserAvatar(const AvatarCallback& callback, bool incUrlCall);
  // The platform's icon, or empty when the platform table has no entry.
  static std::string GetDefaultPlatformImage();

  // The service popup while it is open.
  std::shared_ptr<GenericPopupModel> OpenPopup() const { return _googlePlayPopup.lock(); }

 protected:
  void OnModelDestroy() override;

 private:
  void OnPopupStateChangedEvent(BasePopupModel* popup);
  void SetPopupIconFromAvatar();

  std::weak_ptr<PopupManagerModel> _popupManagerModel;
  std::weak_ptr<GenericPopupModel> _googlePlayPopup;
  std::weak_ptr<services::GPGSLoginModule> _gpgsLoginModule;
  engine::Subscription _popupStateChanged;
};

}  // namespace sumfire
