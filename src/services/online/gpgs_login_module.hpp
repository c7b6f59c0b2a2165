#pragma once
// The login module of every scene over the local online game service. The first module of a
// run initializes the service (debug log exactly in a development build) and activates it;
// every module then signs in silently while the player is signed out.

#include <string>

#include "engine/core/lifetime.hpp"
#include "services/login/login_module.hpp"

namespace sumfire::services {

class GPGSLoginModule final : public ILoginModule {
 public:
  GPGSLoginModule();

  engine::Event<bool>& LoginStateChangedEvent() override { return _loginStateChangedEvent; }
  bool IsLoggedIn() const override;
  // The signed-in player's name; empty while signed out.
  std::string Username() const;
  void Login(LoginCallback callback) override;
  void Logout() override;
  void Auth(LoginCallback callback, bool silent);

  static bool InitializedPlayGamesPlatform() { return _initializedPlayGamesPlatform; }
  // A new run (tests).
  static void ResetForNewRun() { _initializedPlayGamesPlatform = false; }

 private:
  void AuthenticationCallback(bool success);

  static inline bool _initializedPlayGamesPlatform = false;
  engine::EventSource<bool> _loginStateChangedEvent;
  // Answers that arrive after the module is gone are dropped.
  engine::LifeToken _life;
};

}  // namespace sumfire::services
