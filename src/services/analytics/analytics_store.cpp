/*
 * Writes each event as one row through a single prepared insert. CustomEvent turns the parameters
 * into JSON and calls Insert, which asks EnsureOpen for a usable database, so the file is opened
 * at the first event and not when the path is set. EnsureOpen compares the wanted path with the
 * one last tried and starts over when they differ. Fail sets a flag and closes the handles, after
 * which events are dropped until another path arrives.
 */
#include "services/analytics/analytics_store.hpp"

#include <sqlite3.h>

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/core/data_folder.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "services/sqlite_file.hpp"

namespace sumfire::services {
namespace {

// IF NOT EXISTS lets this run at every open. The insert gives no time, so SQLite fills recorded_at
// itself, in UTC with milliseconds.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " recorded_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),"
    " name TEXT NOT NULL,"
    " parameters TEXT NOT NULL DEFAULT '{}');";

nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::ordered_json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, float>) {
          // Through the shortest text, so 0.1f is stored as 0.1.
          const std::string text = engine::ToText(v);
          // Casting 0.1f straight to double would store 0.10000000149011612. If the text cannot be
          // parsed, this stays 0.
          double widened = 0;
          std::from_chars(text.data(), text.data() + text.size(), widened);
          return widened;
        } else {
          return v;
        }
      },
      value);
}

}  // namespace

void SqliteAnalyticsStore::UseDataFolder(const engine::DataFolder& data) {
  // Only the wanted path changes here; the old file stays open until EnsureOpen sees the
  // difference at the next event.
  _file = data.PathOf(DATABASE_FILE_NAME);
}

SqliteAnalyticsStore::~SqliteAnalyticsStore() {
  Close();
}

std::shared_ptr<SqliteAnalyticsStore> SqliteAnalyticsStore::Shared() {
  // Built at the first call and without a file, so events sent before UseDataFolder are dropped.
  static std::shared_ptr<SqliteAnalyticsStore> shared = std::make_shared<SqliteAnalyticsStore>();
  return shared;
}

std::string SqliteAnalyticsStore::ParametersToJson(
    const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& parameter : parameters) object[parameter.Key] = ToJson(parameter.Value);
  // By default dump throws on invalid UTF-8; replace substitutes such bytes, so a bad text cannot
  // raise an exception here.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void SqliteAnalyticsStore::CustomEvent(const std::string& eventName) {
  Insert(eventName, "{}");
}

void SqliteAnalyticsStore::CustomEvent(const std::string& eventName,
                                       const std::vector<AnalyticsParameter>& parameters) {
  Insert(eventName, ParametersToJson(parameters));
}

void SqliteAnalyticsStore::Close() {
  // The statement must go first: sqlite3_close refuses to close a connection that still has one.
  if (_insert) sqlite3_finalize(_insert);
  if (_db) sqlite3_close(_db);
  _insert = nullptr;
  _db = nullptr;
}

void SqliteAnalyticsStore::Fail(const std::string& what) {
  if (!_failed)
    engine::Log::Warning(engine::Format("Analytics store {0} unavailable, events are dropped: {1}",
                                        _openFile.string(), what));
  _failed = true;
  // Closing is possible here because the message from sqlite3_errmsg was already copied into a
  // string for the call.
  Close();
}

bool SqliteAnalyticsStore::EnsureOpen() {
  if (!_file) return false;
  const std::filesystem::path file = *_file;
  // This must come before the test of _failed, or a store that failed once would never try a new
  // folder.
  if (file != _openFile) {
    // A new data folder: start over (a failure there is logged again, once).
    Close();
    _failed = false;
    _openFile = file;
  }
  if (_failed) return false;
  if (_db) return true;
  // Never wait for a lock; commit without a disk flush per event (the journal keeps the file
  // sound).
  const std::string setup =
      std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + kSchema;
  std::string error;
  _db = OpenSqliteFile(file, 0, setup.c_str(), error);
  if (!_db) {
    Fail(error);
    return false;
  }
  if (sqlite3_prepare_v2(_db, "INSERT INTO events (name, parameters) VALUES (?1, ?2);", -1,
                         &_insert, nullptr) != SQLITE_OK) {
    // Fail also closes the database just opened, so a non-null _db means that _insert is ready
    // too.
    Fail(sqlite3_errmsg(_db));
    return false;
  }
  return true;
}

void SqliteAnalyticsStore::Insert(const std::string& eventName, const std::string& parametersJson) {
  if (!EnsureOpen()) return;
  sqlite3_reset(_insert);
  sqlite3_clear_bindings(_insert);
  if (sqlite3_bind_text(_insert, 1, eventName.data(), static_cast<int>(eventName.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_bind_text(_insert, 2, parametersJson.data(), static_cast<int>(parametersJson.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_step(_insert) != SQLITE_DONE) {
    Fail(sqlite3_errmsg(_db));
    return;
  }
  sqlite3_reset(_insert);
}

}  // namespace sumfire::services
