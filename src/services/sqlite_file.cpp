/*
 * Opens or creates a SQLite database file and runs the caller's setup SQL on it; the connection
 * returned belongs to the caller, which must close it.
 */
#include "services/sqlite_file.hpp"

#include <sqlite3.h>

#include <system_error>

namespace sumfire::services {

sqlite3* OpenSqliteFile(const std::filesystem::path& file, int busyTimeoutMs, const char* setup,
                        std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "cannot open";
    // SQLite usually gives a handle even when opening fails, so it is closed here, after its error
    // text has been copied out.
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busyTimeoutMs);
  char* message = nullptr;
  if (sqlite3_exec(db, setup, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace sumfire::services
