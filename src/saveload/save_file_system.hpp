#pragma once
// The file operations of the storage, relative to the application's persistent data folder.
// Injectable so that tests can make a write fail.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_folder.hpp"

namespace Orlo::SaveLoadSystem {

// Size and modification time of a file, to tell whether it changed since it was last seen.
struct FileStamp {
  std::uint64_t Size = 0;
  std::int64_t ModifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// Implementations are used from the main thread and from the save writer's thread, so they keep
// no unguarded state of their own.
class ISaveFileSystem {
 public:
  virtual ~ISaveFileSystem() = default;
  virtual bool FileExists(const std::string& relative) = 0;
  virtual bool FolderExists(const std::string& relative) = 0;
  // None, with `error` saying why, when the file cannot be read.
  virtual std::optional<std::string> ReadAllText(const std::string& relative,
                                                 std::string& error) = 0;
  // The first `bytes` bytes (fewer when the file is shorter); none when it cannot be read.
  virtual std::optional<std::string> ReadStart(const std::string& relative, std::size_t bytes) = 0;
  virtual std::optional<FileStamp> StampOf(const std::string& relative) = 0;
  // Replaces the file in one step: a temporary file next to it, flushed to disk, renamed over
  // it. On failure the old file is untouched and `error` says why.
  virtual bool WriteAtomically(const std::string& relative, std::string_view text,
                               std::string& error) = 0;
  // Makes `backup` hold what `file` holds now (a second link to it, or else a copy), replacing
  // any previous backup in one step.
  virtual bool PreserveAsBackup(const std::string& file, const std::string& backup,
                                std::string& error) = 0;
  virtual bool CreateFolder(const std::string& relative, std::string& error) = 0;
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool DeleteFile(const std::string& relative) = 0;
  virtual bool IsFolderEmpty(const std::string& relative) = 0;
  virtual bool DeleteFolder(const std::string& relative) = 0;
  // Names of the regular files in a folder.
  virtual std::vector<std::string> ListFiles(const std::string& folder) = 0;
  // True when the path, with every link resolved, stays inside the data folder.
  virtual bool IsInsideDataFolder(const std::string& relative) = 0;
};

// The real file system below one data folder, fixed when it is made, so that a pending write
// always goes where it was meant to.
class DataFolderFileSystem final : public ISaveFileSystem {
 public:
  explicit DataFolderFileSystem(std::filesystem::path root);

  bool FileExists(const std::string& relative) override;
  bool FolderExists(const std::string& relative) override;
  std::optional<std::string> ReadAllText(const std::string& relative, std::string& error) override;
  std::optional<std::string> ReadStart(const std::string& relative, std::size_t bytes) override;
  std::optional<FileStamp> StampOf(const std::string& relative) override;
  bool WriteAtomically(const std::string& relative, std::string_view text,
                       std::string& error) override;
  bool PreserveAsBackup(const std::string& file, const std::string& backup,
                        std::string& error) override;
  bool CreateFolder(const std::string& relative, std::string& error) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool DeleteFile(const std::string& relative) override;
  bool IsFolderEmpty(const std::string& relative) override;
  bool DeleteFolder(const std::string& relative) override;
  std::vector<std::string> ListFiles(const std::string& folder) override;
  bool IsInsideDataFolder(const std::string& relative) override;

  // One shared instance per data folder (main thread), so that every storage of a folder
  // names its files the same way to the save writer.
  static std::shared_ptr<ISaveFileSystem> ForRoot(const std::filesystem::path& root);

 private:
  sumfire::engine::DataFolder _folder;
};

}  // namespace Orlo::SaveLoadSystem
