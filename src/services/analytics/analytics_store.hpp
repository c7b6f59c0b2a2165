#pragma once
// The local analytics store: an SQLite database "analytics.db" in the data folder, one row per
// event (time, name, parameters as a JSON object). Statements are prepared once and every
// text is bound, never spliced into SQL. A store that cannot be opened or written is logged
// once and then ignored, so the game never waits on or fails because of analytics.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/data_folder.hpp"
#include "services/analytics/analytics.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace sumfire::services {

class SqliteAnalyticsStore final : public IAnalyticsPlatform {
 public:
  static constexpr const char* DATABASE_FILE_NAME = "analytics.db";

  // A store without a file (events are dropped) until it is handed a data folder.
  SqliteAnalyticsStore() = default;
  // A store at a fixed file.
  explicit SqliteAnalyticsStore(std::filesystem::path file) : _file(std::move(file)) {}
  // The store in that data folder from now on (a store open elsewhere closes first). The game
  // hands the shared store its application's data folder at start.
  void UseDataFolder(const engine::DataFolder& data);
  ~SqliteAnalyticsStore() override;
  SqliteAnalyticsStore(const SqliteAnalyticsStore&) = delete;
  SqliteAnalyticsStore& operator=(const SqliteAnalyticsStore&) = delete;

  void CustomEvent(const std::string& eventName) override;
  void CustomEvent(const std::string& eventName,
                   const std::vector<AnalyticsParameter>& parameters) override;

  // The parameters as the JSON object text stored in a row.
  static std::string ParametersToJson(const std::vector<AnalyticsParameter>& parameters);
  // False once the store has failed (until the data folder changes).
  bool Healthy() const { return !_failed; }

  static std::shared_ptr<SqliteAnalyticsStore> Shared();

 private:
  void Insert(const std::string& eventName, const std::string& parametersJson);
  bool EnsureOpen();
  void Fail(const std::string& what);
  void Close();

  std::optional<std::filesystem::path> _file;
  std::filesystem::path _openFile;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _insert = nullptr;
  bool _failed = false;
};

}  // namespace sumfire::services
