#pragma once
// Posts the player's three leaderboard scores: when a scene starts and when it ends. Only a
// signed-in GPGSLoginModule posts; otherwise nothing is sent and nothing fails.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "services/login/login_module.hpp"

namespace sumfire::userdata {
class UserData;
}

namespace sumfire::services {

class LeaderboardsRegisterSystem {
 public:
  // (platformID, success)
  using LeaderboardHandler = std::function<void(const std::string&, bool)>;
  static constexpr const char* CHALLENGERS_QUEST_ID = "achievement_reward_multi_challengers_skin_g";

  explicit LeaderboardsRegisterSystem(std::shared_ptr<ILoginModule> loginModule)
      : _loginModule(std::move(loginModule)) {}

  std::shared_ptr<ILoginModule> LoginModule() const { return _loginModule.lock(); }

  // Levels beaten, the current level and the challengers beaten, in this order.
  void UpdateLeaderboards(userdata::UserData& userData);
  void ReportScore(std::int64_t score, const std::string& boardID,
                   const LeaderboardHandler& callback);

 private:
  std::weak_ptr<ILoginModule> _loginModule;
};

}  // namespace sumfire::services
