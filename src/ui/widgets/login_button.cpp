/*
 * Lets one button sign in or out through a login module and shows which of the two a click will
 * do. SetLoginModule binds the module, takes the look from its state and subscribes to later
 * changes; OnClick picks Login or Logout from that same state. The look goes through SetVisuals,
 * which skips parts that the set-up leaves out.
 */
#include "ui/widgets/login_button.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "localization/localization_system.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::ui {

void LoginButton::OnCreated() {
  if (!_setup.targetButton) _setup.targetButton = GetComponent<engine::ui::Button>();
  if (auto* button = _setup.targetButton.Get())
    _click = button->OnClick().Subscribe([this] { OnClick(); });
  // A module set before creation has already chosen the look, which this must not overwrite.
  if (_loginModule.expired()) SetVisuals(false);
}

void LoginButton::OnDestroyed() {
  _click.Reset();
  _stateChanged.Reset();
  _loginModule.reset();
  _callback = nullptr;
}

void LoginButton::SetLoginModule(std::shared_ptr<services::ILoginModule> loginModule,
                                 services::ILoginModule::LoginCallback loginCallback) {
  // Unsubscribes from the old module first, so its later state changes can't alter the look for
  // the new one.
  _stateChanged.Reset();
  _callback = std::move(loginCallback);
  _loginModule = loginModule;
  if (!loginModule) {
    SetVisuals(false);
    return;
  }
  SetVisuals(loginModule->IsLoggedIn());
  _stateChanged = loginModule->LoginStateChangedEvent().Subscribe(
      [this](bool loggedIn) { SetVisuals(loggedIn); });
}

void LoginButton::OnClick() {
  auto module = _loginModule.lock();
  if (!module) {
    engine::Log::Warning("[LoginButton]: No login module set, on click ignored");
    return;
  }
  if (module->IsLoggedIn())
    module->Logout();
  else
    module->Login(_callback);
  // Shows the state right after the call; a change that comes later arrives through the state
  // subscription.
  SetVisuals(module->IsLoggedIn());
}

void LoginButton::SetVisuals(bool loggedIn) {
  if (auto* background = _setup.backgroundImage.Get())
    background->SetColor(loggedIn ? _setup.loggedInBackgroundColor
                                  : _setup.loggedOutBackgroundColor);
  if (auto* display = _setup.loginText.Get()) {
    display->SetLocalizedString(
        localization::Localization::Instance().Localize(loggedIn ? SIGN_OUT_KEY : SIGN_IN_KEY));
    if (auto* text = display->TextComponent())
      text->SetColor(loggedIn ? _setup.loggedInTextColor : _setup.loggedOutTextColor);
  }
}

}  // namespace sumfire::ui
