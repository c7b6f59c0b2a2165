/*
 * Keeps profiles, best scores and the last signed-in profile in SQLite, opening the file on first
 * use. Each query takes its statement from Prepared, which calls EnsureOpen and compiles the SQL
 * once, then wraps it in a Use that clears old bindings and resets it afterwards. Open and prepare
 * errors go through Fail, which closes the database and makes later calls fail until another file
 * is set. The connection and cached statements are shared without a lock, so calls must not
 * overlap across threads.
 */
#include "services/online/profile_store.hpp"

#include <sqlite3.h>

#include "engine/core/data_folder.hpp"
#include "engine/core/log.hpp"
#include "services/sqlite_file.hpp"

namespace sumfire::services {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS profiles ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL UNIQUE,"
    " avatar TEXT NOT NULL DEFAULT '',"
    " avatar_url TEXT NOT NULL DEFAULT '',"
    " created INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
    "CREATE TABLE IF NOT EXISTS scores ("
    " board TEXT NOT NULL,"
    " profile_id INTEGER NOT NULL REFERENCES profiles(id),"
    " score INTEGER NOT NULL,"
    " time INTEGER NOT NULL,"
    " PRIMARY KEY (board, profile_id));"
    "CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// Indexed by ProfileStore::Statement, so the order must match that enum; the assertion below
// checks the count, not the order. In the score upsert, the WHERE keeps the stored row unless the
// new score is higher: with 500 stored, reporting 400 or 500 changes neither score nor time.
constexpr const char* kStatements[] = {
    "SELECT id, name, avatar, avatar_url FROM profiles WHERE name = ?1;",
    "INSERT INTO profiles (name, avatar) VALUES (?1, ?2);",
    "UPDATE profiles SET avatar = ?2 WHERE id = ?1;",
    "SELECT id, name, avatar, avatar_url FROM profiles WHERE id = ?1;",
    "SELECT id, name, avatar, avatar_url FROM profiles ORDER BY name;",
    "UPDATE profiles SET avatar_url = ?2 WHERE id = ?1;",
    "SELECT value FROM state WHERE key = ?1;",
    "INSERT INTO state (key, value) VALUES (?1, ?2)"
    " ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
    "DELETE FROM state WHERE key = ?1;",
    "INSERT INTO scores (board, profile_id, score, time) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT(board, profile_id) DO UPDATE SET score = excluded.score, time = excluded.time"
    " WHERE excluded.score > scores.score;",
    "SELECT s.profile_id, p.name, p.avatar, s.score, s.time FROM scores s"
    " JOIN profiles p ON p.id = s.profile_id WHERE s.board = ?1"
    " ORDER BY s.score DESC, s.time ASC, p.id ASC LIMIT ?2;",
};
static_assert(std::size(kStatements) == 11);

constexpr const char* kLastProfileKey = "last_profile";

// Binds and resets around one use of a prepared statement.
class Use {
 public:
  // Bindings survive a reset, so they are cleared too, or a value from the previous use could
  // remain in a parameter.
  explicit Use(sqlite3_stmt* statement) : _s(statement) {
    if (_s) {
      sqlite3_reset(_s);
      sqlite3_clear_bindings(_s);
    }
  }
  ~Use() {
    if (_s) sqlite3_reset(_s);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  explicit operator bool() const { return _s != nullptr; }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries may be passed. A failed bind
  // sticks in _ok: later binds are skipped and Step gives SQLITE_MISUSE, which lets callers chain
  // and test only the last result.
  Use& Text(int index, const std::string& value) {
    _ok = _ok && sqlite3_bind_text(_s, index, value.data(), static_cast<int>(value.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Use& Int(int index, std::int64_t value) {
    _ok = _ok && sqlite3_bind_int64(_s, index, value) == SQLITE_OK;
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return _ok ? sqlite3_step(_s) : SQLITE_MISUSE; }
  std::string ColumnText(int column) const {
    const auto* text = sqlite3_column_text(_s, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(_s, column)))
                : std::string();
  }
  std::int64_t ColumnInt(int column) const { return sqlite3_column_int64(_s, column); }
  // Expects the columns id, name, avatar, avatar_url in that order, as the three profile SELECTs
  // list them.
  LocalProfile ProfileRow() const {
    return LocalProfile{ColumnInt(0), ColumnText(1), ColumnText(2), ColumnText(3)};
  }

 private:
  sqlite3_stmt* _s;
  bool _ok = true;
};

// The next code point of UTF-8 text; false for a broken sequence.
bool NextCodePoint(const std::string& text, std::size_t& at, char32_t& out) {
  // The caller must pass a position inside the text; it moves only on success. For the bytes C3 A9
  // the lead gives 0x03 and one extra byte, then 0x03 << 6 | 0x29 is 0xE9, and the position
  // advances by 2.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = 0;
  if (lead < 0x80) {
    out = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    out = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    out = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    out = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  if (at + extra >= text.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return false;
    out = (out << 6) | (byte(at + i) & 0x3F);
  }
  // The smallest value that needs each length: C0 80 would decode to 0, below 0x80, and is refused
  // as overlong. Surrogates are refused as well.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (out < kMin[extra] || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return false;
  at += extra + 1;
  return true;
}

}  // namespace

// Only notes the path; EnsureOpen sees the difference on the next use and closes the old database.
void ProfileStore::UseDataFolder(const engine::DataFolder& data) {
  _file = data.PathOf(DATABASE_FILE_NAME);
}

ProfileStore::~ProfileStore() {
  Close();
}

std::optional<std::vector<std::string>> ProfileStore::Characters(const std::string& text) {
  std::vector<std::string> characters;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    char32_t c = 0;
    if (!NextCodePoint(text, at, c)) return std::nullopt;
    characters.push_back(text.substr(start, at - start));
  }
  return characters;
}

bool ProfileStore::IsPrintable(const std::string& character) {
  std::size_t at = 0;
  char32_t c = 0;
  if (character.empty() || !NextCodePoint(character, at, c) || at != character.size()) return false;
  // Control characters (C0, DEL, C1) and the line and paragraph separators.
  return !(c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029);
}

// The limit counts code points, not bytes: twenty two-byte characters take 40 bytes and still
// pass. A space inside the name stays, while a tab there fails IsPrintable.
std::optional<std::string> ProfileStore::CleanName(const std::string& typed) {
  const auto first = typed.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const auto last = typed.find_last_not_of(" \t");
  std::string name = typed.substr(first, last - first + 1);
  const auto characters = Characters(name);
  if (!characters || characters->size() > MAX_NAME_LENGTH) return std::nullopt;
  for (const auto& character : *characters)
    if (!IsPrintable(character)) return std::nullopt;
  return name;
}

// Statements go first, because sqlite3_close refuses a connection that still has unfinalized ones.
// Nulling the pointers makes a repeated call harmless and lets Prepared compile again after a
// reopen.
void ProfileStore::Close() {
  for (auto*& statement : _statements) {
    if (statement) sqlite3_finalize(statement);
    statement = nullptr;
  }
  if (_db) sqlite3_close(_db);
  _db = nullptr;
}

void ProfileStore::Fail(const std::string& what) {
  engine::Log::Error("[Services]: the profile database " + _openFile.string() +
                     " cannot be used: " + what);
  Close();
  _failed = true;
}

bool ProfileStore::EnsureOpen() {
  if (!_file) return false;
  const std::filesystem::path file = *_file;
  // A changed path also clears an earlier failure, so the new file gets its own attempt.
  if (file != _openFile) {
    Close();
    _failed = false;
    _openFile = file;
  }
  if (_failed) return false;
  if (_db) return true;
  std::string error;
  _db =
      OpenSqliteFile(file, 200, (std::string("PRAGMA foreign_keys=ON;") + kSchema).c_str(), error);
  if (!_db) {
    Fail(error);
    return false;
  }
  return true;
}

sqlite3_stmt* ProfileStore::Prepared(Statement which) {
  if (!EnsureOpen()) return nullptr;
  if (!_statements[which] &&
      sqlite3_prepare_v2(_db, kStatements[which], -1, &_statements[which], nullptr) != SQLITE_OK) {
    Fail(sqlite3_errmsg(_db));
    return nullptr;
  }
  return _statements[which];
}

// Looks the cleaned name up first and inserts only when no row has it. For an existing profile, an
// empty avatar keeps the stored one, and the result shows the new avatar only once the update has
// succeeded.
std::optional<LocalProfile> ProfileStore::SignInProfile(const std::string& typed,
                                                        const std::string& avatar) {
  const auto name = CleanName(typed);
  if (!name) return std::nullopt;
  {
    Use find(Prepared(FindByName));
    if (!find) return std::nullopt;
    if (find.Text(1, *name).Step() == SQLITE_ROW) {
      LocalProfile profile = find.ProfileRow();
      if (!avatar.empty() && avatar != profile.avatar) {
        Use set(Prepared(SetAvatar));
        if (set && set.Int(1, profile.id).Text(2, avatar).Step() == SQLITE_DONE)
          profile.avatar = avatar;
      }
      return profile;
    }
  }
  Use insert(Prepared(InsertProfile));
  if (!insert || insert.Text(1, *name).Text(2, avatar).Step() != SQLITE_DONE) {
    if (_db) engine::Log::Warning(std::string("[Services]: ") + sqlite3_errmsg(_db));
    return std::nullopt;
  }
  return LocalProfile{sqlite3_last_insert_rowid(_db), *name, avatar, {}};
}

std::optional<LocalProfile> ProfileStore::Profile(std::int64_t id) {
  Use select(Prepared(SelectProfile));
  if (!select || select.Int(1, id).Step() != SQLITE_ROW) return std::nullopt;
  return select.ProfileRow();
}

std::vector<LocalProfile> ProfileStore::Profiles() {
  std::vector<LocalProfile> result;
  Use select(Prepared(SelectProfiles));
  if (!select) return result;
  while (select.Step() == SQLITE_ROW) result.push_back(select.ProfileRow());
  return result;
}

bool ProfileStore::SetAvatarUrl(std::int64_t id, const std::string& url) {
  Use set(Prepared(SetUrl));
  // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count is what reveals an
  // unknown id.
  return set && set.Int(1, id).Text(2, url).Step() == SQLITE_DONE && sqlite3_changes(_db) == 1;
}

std::optional<std::int64_t> ProfileStore::LastProfile() {
  Use get(Prepared(GetState));
  if (!get || get.Text(1, kLastProfileKey).Step() != SQLITE_ROW) return std::nullopt;
  try {
    return std::stoll(get.ColumnText(0));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool ProfileStore::SetLastProfile(std::optional<std::int64_t> id) {
  if (!id) {
    Use remove(Prepared(DeleteState));
    return remove && remove.Text(1, kLastProfileKey).Step() == SQLITE_DONE;
  }
  Use set(Prepared(SetState));
  return set && set.Text(1, kLastProfileKey).Text(2, std::to_string(*id)).Step() == SQLITE_DONE;
}

// True means the statement ran, not that the score improved. A profileId without a profile fails
// on the foreign key.
bool ProfileStore::ReportScore(const std::string& board, std::int64_t profileId, std::int64_t score,
                               std::int64_t time) {
  Use upsert(Prepared(UpsertScore));
  return upsert &&
         upsert.Text(1, board).Int(2, profileId).Int(3, score).Int(4, time).Step() == SQLITE_DONE;
}

std::vector<LeaderboardEntry> ProfileStore::TopScores(const std::string& board, int limit) {
  std::vector<LeaderboardEntry> result;
  Use select(Prepared(SelectTop));
  if (!select) return result;
  // Bind results are not tested here: a failure makes the first Step return SQLITE_MISUSE and the
  // list stays empty. SQLite reads a negative limit as no limit.
  select.Text(1, board).Int(2, limit);
  while (select.Step() == SQLITE_ROW)
    result.push_back(LeaderboardEntry{select.ColumnInt(0), select.ColumnText(1),
                                      select.ColumnText(2), select.ColumnInt(3),
                                      select.ColumnInt(4)});
  return result;
}

}  // namespace sumfire::services
