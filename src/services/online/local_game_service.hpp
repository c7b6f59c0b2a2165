#pragma once
// The game's online game service, run locally: players are local profiles kept in
// "services.db" (ProfileStore). One service per run (Instance()).
//
// Signing in interactively asks the interface for a name and an avatar through the sign-in
// prompt the scene installs (a profile popup); a silent sign-in restores the profile signed in
// last. Signing out keeps the profile and its scores for later; only the automatic restore is
// forgotten. Scores are kept per board and profile (the best one, with its time). Every
// answer is given on the main thread, within the call or when the prompt is answered.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/online/profile_store.hpp"

namespace sumfire::services {

class LocalGameService {
 public:
  struct Configuration {
    bool debugLog = false;
  };
  // (success, message): the message is shown to the player when not empty.
  using AuthCallback = std::function<void(bool, const std::string&)>;
  // What the player chose in the sign-in prompt; none: the prompt was dismissed.
  struct ProfileChoice {
    std::string name;
    std::string avatar;
  };
  using SignInPrompt =
      std::function<void(std::function<void(const std::optional<ProfileChoice>&)> answer)>;
  using LeaderboardPresenter = std::function<void()>;

  static LocalGameService& Instance();
  // A fresh service (tests), on the given database file or, without one, on no database until
  // it is handed a data folder.
  static void ResetInstance(std::optional<std::filesystem::path> databaseFile = std::nullopt);
  // The profiles in that data folder from now on (the game hands its application's at start).
  void UseDataFolder(const engine::DataFolder& data) { _store.UseDataFolder(data); }

  static constexpr const char* SIGN_IN_UNAVAILABLE = "Signing in is not available right now.";
  static constexpr const char* INVALID_NAME = "A name needs 1 to 20 letters, digits or signs.";

  void Initialize(const Configuration& configuration);
  bool IsInitialized() const { return _initialized; }
  int InitializeCount() const { return _initializeCount; }
  bool DebugLog() const { return _configuration.debugLog; }
  // Makes this service the one the game's social calls reach.
  void Activate() { _active = true; }
  bool IsActive() const { return _active; }

  // Silent: restores the last profile or fails with an empty message. Interactive: asks the
  // installed prompt; a dismissed prompt fails with an empty message.
  void Authenticate(bool silent, AuthCallback callback);
  int SilentAttempts() const { return _silentAttempts; }
  void SignOut();

  bool IsAuthenticated() const { return _user.has_value(); }
  // The signed-in profile, or none.
  const std::optional<LocalProfile>& LocalUser() const { return _user; }
  std::string UserName() const { return _user ? _user->name : std::string(); }
  // Stores an avatar address for the signed-in profile (https only; empty removes it).
  bool SetAvatarUrl(const std::string& url);

  // Reports a score of the signed-in profile; callback(success) when given. Fails while
  // signed out.
  void ReportScore(std::int64_t score, const std::string& board,
                   const std::function<void(bool)>& callback);
  std::vector<LeaderboardEntry> TopScores(const std::string& board, int limit = 10);
  std::vector<LocalProfile> Profiles() { return _store.Profiles(); }

  // Shows the leaderboards through the installed presenter; false without one.
  bool ShowLeaderboardUI();

  // The interface's pieces (one scene at a time installs them; the token's end removes
  // them, unless another installation replaced them meanwhile).
  class Installation {
   public:
    Installation() = default;
    Installation(Installation&& other) noexcept : _serial(other._serial) { other._serial = 0; }
    Installation& operator=(Installation&& other) noexcept;
    ~Installation() { Reset(); }
    void Reset();

   private:
    friend class LocalGameService;
    explicit Installation(std::uint64_t serial) : _serial(serial) {}
    std::uint64_t _serial = 0;
  };
  [[nodiscard]] Installation Install(SignInPrompt prompt, LeaderboardPresenter presenter);

 private:
  explicit LocalGameService(std::optional<std::filesystem::path> databaseFile);
  void SignIn(const LocalProfile& profile);
  void Uninstall(std::uint64_t serial);

  ProfileStore _store;
  Configuration _configuration;
  bool _initialized = false;
  bool _active = false;
  int _initializeCount = 0;
  int _silentAttempts = 0;
  std::optional<LocalProfile> _user;
  SignInPrompt _prompt;
  LeaderboardPresenter _presenter;
  std::uint64_t _installSerial = 0;
  // Answers of an older prompt are ignored once a newer one started.
  std::uint64_t _promptSerial = 0;
};

}  // namespace sumfire::services
