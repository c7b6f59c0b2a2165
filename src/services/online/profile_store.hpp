#pragma once
// The local online game service's database: "services.db" in the data folder. It keeps the
// players' local profiles, one best score per board and profile with the time it was made,
// and which profile was signed in last. Every statement is prepared once and every value is
// bound, never spliced into SQL. A database that cannot be opened is logged and every call
// then reports failure; nothing here throws.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/data_folder.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace sumfire::services {

struct LocalProfile {
  std::int64_t id = 0;
  std::string name;
  std::string avatar;     // a picture path of the avatar set ("Sprites/Avatars/avatar_1")
  std::string avatarUrl;  // an https address of a picture; empty: none
};

struct LeaderboardEntry {
  std::int64_t profileId = 0;
  std::string name;
  std::string avatar;
  std::int64_t score = 0;
  std::int64_t time = 0;  // seconds since 1970 when the score was reached
};

class ProfileStore {
 public:
  static constexpr const char* DATABASE_FILE_NAME = "services.db";
  static constexpr std::size_t MAX_NAME_LENGTH = 20;

  // A store without a file until it is handed a data folder (it fails until then).
  ProfileStore() = default;
  explicit ProfileStore(std::filesystem::path file) : _file(std::move(file)) {}
  // The store in that data folder from now on (a store open elsewhere closes first).
  void UseDataFolder(const engine::DataFolder& data);
  ~ProfileStore();
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  // A player name as typed: surrounding spaces trimmed; none when the rest is empty, longer
  // than 20 characters (code points) or holds a control character or broken UTF-8.
  static std::optional<std::string> CleanName(const std::string& typed);
  // The text's characters (code points), each as its UTF-8 bytes; none for broken UTF-8.
  static std::optional<std::vector<std::string>> Characters(const std::string& text);
  // Whether a character may stand in a name (no control or line-breaking characters).
  static bool IsPrintable(const std::string& character);

  // The profile of that name (exact, after cleaning), made with the avatar when new; an
  // existing profile takes the avatar given. None for an invalid name or a database fault.
  std::optional<LocalProfile> SignInProfile(const std::string& name, const std::string& avatar);
  std::optional<LocalProfile> Profile(std::int64_t id);
  std::vector<LocalProfile> Profiles();
  bool SetAvatarUrl(std::int64_t id, const std::string& url);

  // The profile signed in last; none after a sign-out.
  std::optional<std::int64_t> LastProfile();
  bool SetLastProfile(std::optional<std::int64_t> id);

  // Keeps the better of the stored and the given score (with its time).
  bool ReportScore(const std::string& board, std::int64_t profileId, std::int64_t score,
                   std::int64_t time);
  // The best `limit` scores of a board, highest first (ties: the earlier first).
  std::vector<LeaderboardEntry> TopScores(const std::string& board, int limit);

 private:
  enum Statement {
    FindByName,
    InsertProfile,
    SetAvatar,
    SelectProfile,
    SelectProfiles,
    SetUrl,
    GetState,
    SetState,
    DeleteState,
    UpsertScore,
    SelectTop,
    StatementCount
  };
  bool EnsureOpen();
  sqlite3_stmt* Prepared(Statement which);
  void Fail(const std::string& what);
  void Close();

  std::optional<std::filesystem::path> _file;
  std::filesystem::path _openFile;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _statements[StatementCount] = {};
  bool _failed = false;
};

}  // namespace sumfire::services
