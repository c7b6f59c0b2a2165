#pragma once
// Opening the local SQLite databases of the services (analytics, profiles): the folder is
// made when missing, the file opened or created, and the setup statements (pragmas, schema)
// run. None, with the reason, when any of it fails.

#include <filesystem>
#include <string>

struct sqlite3;

namespace sumfire::services {

sqlite3* OpenSqliteFile(const std::filesystem::path& file, int busyTimeoutMs, const char* setup,
                        std::string& error);

}  // namespace sumfire::services
