#pragma once
// What the save tools share: the data folder they work on, analytics kept out of it, and the
// wait for the background writer before they report.

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/data_folder.hpp"

#include "saveload/save_writer.hpp"
#include "saveload/storage.hpp"
#include "services/analytics/analytics.hpp"

namespace sumfire::userdata {

class ToolSession {
 public:
  explicit ToolSession(const std::filesystem::path& dataDir)
      : _data(dataDir), _sinksBefore(services::AnalyticsService::Instance().Sinks()) {
    // Tool runs are not play: keep them out of the analytics store.
    services::AnalyticsService::Instance().SetSinks({});
  }
  ~ToolSession() {
    Orlo::SaveLoadSystem::SaveWriter::Instance().WaitForAll();
    services::AnalyticsService::Instance().SetSinks(_sinksBefore);
  }
  ToolSession(const ToolSession&) = delete;
  ToolSession& operator=(const ToolSession&) = delete;

  // The data folder the tool works on, and the storage environment of its saves.
  const engine::DataFolder& Data() const { return _data; }
  Orlo::SaveLoadSystem::StorageEnvironment Environment() const {
    return Orlo::SaveLoadSystem::StorageGlobals::GameEnvironment(_data);
  }

  // Waits until every save is on disk; throws when one could not be written (logged).
  void FinishWrites() {
    Orlo::SaveLoadSystem::SaveWriter::Instance().WaitForAll();
    if (Orlo::SaveLoadSystem::Storage::ReportWriteFailures() > 0)
      throw Orlo::SaveLoadSystem::StorageError("a save was not written");
  }

 private:
  engine::DataFolder _data;
  std::vector<std::shared_ptr<services::IAnalytics>> _sinksBefore;
};

}  // namespace sumfire::userdata
