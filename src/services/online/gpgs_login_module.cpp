/*
 * Joins the login interface to the one LocalGameService of the process. The static flag lets the
 * first module set the service up. Login and the constructor both go through Auth, which raises
 * the state event before it calls the caller's callback.
 */
#include "services/online/gpgs_login_module.hpp"

#include "services/online/local_game_service.hpp"
#include "services/online/platform_globals.hpp"

namespace sumfire::services {

GPGSLoginModule::GPGSLoginModule() {
  auto& service = LocalGameService::Instance();
  if (!_initializedPlayGamesPlatform) {
    LocalGameService::Configuration configuration;
    configuration.debugLog = BuildGlobals::IsDebugBuild();
    service.Initialize(configuration);
    service.Activate();
    _initializedPlayGamesPlatform = true;
  }
  // The service answers a silent attempt within the call, so this event is raised before anyone
  // can subscribe; listeners must read IsLoggedIn first.
  if (!IsLoggedIn()) Auth({}, true);
}

bool GPGSLoginModule::IsLoggedIn() const {
  return LocalGameService::Instance().IsAuthenticated();
}

std::string GPGSLoginModule::Username() const {
  return LocalGameService::Instance().UserName();
}

void GPGSLoginModule::Login(LoginCallback callback) {
  Auth(std::move(callback), false);
}

void GPGSLoginModule::Logout() {
  LocalGameService::Instance().SignOut();
  AuthenticationCallback(IsLoggedIn());
}

void GPGSLoginModule::Auth(LoginCallback callback, bool silent) {
  LocalGameService::Instance().Authenticate(
      silent, [this, life = _life.Life(), callback = std::move(callback)](
                  bool success, const std::string& message) {
        if (!life.Alive()) return;
        AuthenticationCallback(success);
        // Checked again because a listener of the event may have destroyed the module.
        if (callback && life.Alive()) callback(success, message);
      });
}

void GPGSLoginModule::AuthenticationCallback(bool success) {
  _loginStateChangedEvent.Raise(success);
}

}  // namespace sumfire::services
