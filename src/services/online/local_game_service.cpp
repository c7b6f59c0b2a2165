/*
 * Keeps the signed-in player in memory and passes profiles and scores to a ProfileStore.
 * Authenticate restores the last profile at once or hands the installed prompt a function to call
 * with the player's choice; both sign in through SignIn. The prompt serial makes outdated answers
 * do nothing, and the installation serial lets only the current token remove the prompt and
 * presenter.
 */
#include "services/online/local_game_service.hpp"

#include <chrono>

#include "engine/core/log.hpp"

namespace sumfire::services {

namespace {

// Gives access to the instance without creating one, which Installation::Reset relies on when no
// service exists.
std::unique_ptr<LocalGameService>& Slot() {
  static std::unique_ptr<LocalGameService> instance;
  return instance;
}

// Installation serials stay unique across service instances (tests reset the service).
std::uint64_t NextInstallSerial() {
  // Starts at 1 because serial 0 means no installation.
  static std::uint64_t next = 1;
  return next++;
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

LocalGameService::LocalGameService(std::optional<std::filesystem::path> databaseFile)
    : _store(databaseFile ? ProfileStore(*databaseFile) : ProfileStore()) {}

LocalGameService& LocalGameService::Instance() {
  auto& slot = Slot();
  if (!slot) slot.reset(new LocalGameService(std::nullopt));
  return *slot;
}

void LocalGameService::ResetInstance(std::optional<std::filesystem::path> databaseFile) {
  Slot().reset(new LocalGameService(std::move(databaseFile)));
}

void LocalGameService::Initialize(const Configuration& configuration) {
  _configuration = configuration;
  _initialized = true;
  ++_initializeCount;
  if (_configuration.debugLog) engine::Log::Info("[Services]: local game service initialized");
}

void LocalGameService::SignIn(const LocalProfile& profile) {
  _user = profile;
  _store.SetLastProfile(profile.id);
  if (_configuration.debugLog)
    engine::Log::Info("[Services]: signed in as profile " + std::to_string(profile.id));
}

void LocalGameService::Authenticate(bool silent, AuthCallback callback) {
  auto answer = [callback](bool success, const std::string& message) {
    if (callback) callback(success, message);
  };
  if (silent) {
    ++_silentAttempts;
    if (!_user) {
      if (const auto last = _store.LastProfile())
        if (const auto profile = _store.Profile(*last)) SignIn(*profile);
    }
    // A player who is already signed in stays so, and the answer is true.
    answer(_user.has_value(), "");
    return;
  }
  if (!_prompt) {
    answer(false, SIGN_IN_UNAVAILABLE);
    return;
  }
  const std::uint64_t serial = ++_promptSerial;
  // The prompt is copied: answering may replace the installation.
  SignInPrompt prompt = _prompt;
  prompt([this, serial, answer](const std::optional<ProfileChoice>& choice) {
    // If prompt 3 is still open when another sign-in starts prompt 4, a late answer to 3 ends here
    // and its callback is never called.
    if (serial != _promptSerial) return;
    if (!choice) {
      // Dismissing changes nothing, so a player who was already signed in gets true.
      answer(_user.has_value(), "");
      return;
    }
    const auto profile = _store.SignInProfile(choice->name, choice->avatar);
    if (!profile) {
      // A name that CleanName accepts was not the cause, so the message blames the service
      // instead.
      answer(false, ProfileStore::CleanName(choice->name) ? SIGN_IN_UNAVAILABLE : INVALID_NAME);
      return;
    }
    SignIn(*profile);
    answer(true, "");
  });
}

void LocalGameService::SignOut() {
  _user.reset();
  _store.SetLastProfile(std::nullopt);
}

bool LocalGameService::SetAvatarUrl(const std::string& url) {
  if (!_user) return false;
  if (!url.empty() && url.rfind("https://", 0) != 0) return false;
  // The store goes first, so a failed write leaves the address in memory unchanged.
  if (!_store.SetAvatarUrl(_user->id, url)) return false;
  _user->avatarUrl = url;
  return true;
}

void LocalGameService::ReportScore(std::int64_t score, const std::string& board,
                                   const std::function<void(bool)>& callback) {
  // While signed out the && stops before _user is read, and the callback gets false.
  const bool success = _user && _store.ReportScore(board, _user->id, score, Now());
  if (callback) callback(success);
}

std::vector<LeaderboardEntry> LocalGameService::TopScores(const std::string& board, int limit) {
  return _store.TopScores(board, limit);
}

bool LocalGameService::ShowLeaderboardUI() {
  if (!_presenter) return false;
  // Runs a copy, since the presenter may replace the installation while it runs.
  LeaderboardPresenter presenter = _presenter;
  presenter();
  return true;
}

LocalGameService::Installation LocalGameService::Install(SignInPrompt prompt,
                                                         LeaderboardPresenter presenter) {
  _prompt = std::move(prompt);
  _presenter = std::move(presenter);
  ++_promptSerial;  // an open prompt of the scene before answers nobody
  _installSerial = NextInstallSerial();
  return Installation(_installSerial);
}

void LocalGameService::Uninstall(std::uint64_t serial) {
  // If scene B installed serial 5 before scene A's token 4 ends, token 4 must not remove B's
  // prompt.
  if (serial != _installSerial) return;
  _prompt = nullptr;
  _presenter = nullptr;
  _installSerial = 0;
  ++_promptSerial;
}

LocalGameService::Installation& LocalGameService::Installation::operator=(
    Installation&& other) noexcept {
  if (this != &other) {
    // Gives up the token's own installation before taking the other's. When a new Install result
    // is assigned over an old token, the old serial is already outdated and Uninstall ignores it.
    Reset();
    _serial = other._serial;
    other._serial = 0;
  }
  return *this;
}

void LocalGameService::Installation::Reset() {
  if (_serial != 0 && Slot()) Slot()->Uninstall(_serial);
  _serial = 0;
}

}  // namespace sumfire::services
