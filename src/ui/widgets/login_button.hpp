#pragma once
// The sign-in / sign-out button over a login module. Without a module it shows the signed-out
// look and ignores clicks with a warning. The module is held weakly: the scene root owns it.

#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "services/login/login_module.hpp"

namespace sumfire::engine::ui {
class Button;
class Image;
}  // namespace sumfire::engine::ui

namespace sumfire::ui {

class LocalizedTextDisplay;

class LoginButton : public engine::Behaviour {
 public:
  static constexpr const char* SIGN_IN_KEY = "sign_in";
  static constexpr const char* SIGN_OUT_KEY = "sign_out";

  struct Setup {
    engine::ObjectRef<LocalizedTextDisplay> loginText;
    engine::ObjectRef<engine::ui::Button> targetButton;  // none: the object's own button
    engine::ObjectRef<engine::ui::Image> backgroundImage;
    engine::Color loggedInTextColor = engine::Color::Black();
    engine::Color loggedInBackgroundColor = engine::Color::White();
    engine::Color loggedOutTextColor = engine::Color::Black();
    engine::Color loggedOutBackgroundColor = engine::Color::White();
  };

  LoginButton() = default;
  explicit LoginButton(Setup setup) : _setup(std::move(setup)) {}
  // Copies the set-up only; the copy has no module.
  LoginButton(const LoginButton& other) : engine::Behaviour(other), _setup(other._setup) {}

  void SetLoginModule(std::shared_ptr<services::ILoginModule> loginModule,
                      services::ILoginModule::LoginCallback loginCallback = {});
  void OnClick();
  void SetVisuals(bool loggedIn);
  // The module, while it lives.
  std::shared_ptr<services::ILoginModule> LoginModule() const { return _loginModule.lock(); }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  Setup _setup;
  std::weak_ptr<services::ILoginModule> _loginModule;
  services::ILoginModule::LoginCallback _callback;
  engine::Subscription _stateChanged;
  engine::Subscription _click;
};

}  // namespace sumfire::ui
