#pragma once
// The sign-in interface of the online game service, as the login button and the settings
// popup see it. The concrete module belongs to the scene root; widgets hold it weakly.

#include <functional>
#include <string>

#include "engine/core/event.hpp"

namespace sumfire::services {

class ILoginModule {
 public:
  // Called once when a sign-in attempt ends: (success, message).
  using LoginCallback = std::function<void(bool, const std::string&)>;

  virtual ~ILoginModule() = default;

  // Raised with the new state (true: signed in) whenever it changes.
  virtual engine::Event<bool>& LoginStateChangedEvent() = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual void Login(LoginCallback callback) = 0;
  virtual void Logout() = 0;
};

}  // namespace sumfire::services
