#pragma once
// Shared helpers of the save library tests: a private data folder per test, a file system that
// can be told to fail, a fixed clock and a few small saveable classes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../scratch_folder.hpp"
#include "engine/core/data_folder.hpp"
#include "saveload/saveable_types.hpp"
#include "saveload/storage.hpp"

namespace saveload_test {
namespace SLS = Orlo::SaveLoadSystem;

// An empty data folder of the running test's own (a ScratchFolder); going, it waits for the
// save writer first.
class TempDataFolder {
 public:
  explicit TempDataFolder(const std::string& prefix = "sumfire_saveload_tests") : _folder(prefix) {}
  ~TempDataFolder() { SLS::Storage::WaitForPendingWrites(); }
  const std::filesystem::path& Root() const { return _folder.Root(); }
  sumfire::engine::DataFolder Data() const { return sumfire::engine::DataFolder(Root()); }
  // The real files of this folder, as the game's storages see them.
  std::shared_ptr<SLS::ISaveFileSystem> Files() const {
    return SLS::DataFolderFileSystem::ForRoot(Root());
  }
  std::filesystem::path SaveFile(const std::string& capsule) const {
    return Root() / "Saves" / (capsule + ".orlosf");
  }

 private:
  sumfire::testing::ScratchFolder _folder;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

// The real file system, with reads and writes that fail on request and writes that can be
// held back; used from the save writer's thread too.
class FaultyFileSystem final : public SLS::ISaveFileSystem {
 public:
  explicit FaultyFileSystem(const std::filesystem::path& root) : _real(root) {}
  std::atomic<bool> failWrites = false;
  std::atomic<bool> failBackups = false;
  std::atomic<bool> failReads = false;
  std::atomic<int> writes = 0;
  std::atomic<int> fullReads = 0;

  // Until Release(), every write waits before it starts; WaitUntilHeld() returns once one is
  // waiting.
  void Hold();
  void WaitUntilHeld();
  void Release();

  bool FileExists(const std::string& p) override { return _real.FileExists(p); }
  bool FolderExists(const std::string& p) override { return _real.FolderExists(p); }
  std::optional<std::string> ReadAllText(const std::string& p, std::string& error) override {
    ++fullReads;
    if (failReads) {
      error = "Permission denied";
      return std::nullopt;
    }
    return _real.ReadAllText(p, error);
  }
  std::optional<std::string> ReadStart(const std::string& p, std::size_t bytes) override {
    if (failReads) return std::nullopt;
    return _real.ReadStart(p, bytes);
  }
  std::optional<SLS::FileStamp> StampOf(const std::string& p) override { return _real.StampOf(p); }
  bool WriteAtomically(const std::string& p, std::string_view text, std::string& error) override;
  bool PreserveAsBackup(const std::string& f, const std::string& b, std::string& error) override {
    if (failBackups) {
      error = "backup refused";
      return false;
    }
    return _real.PreserveAsBackup(f, b, error);
  }
  bool CreateFolder(const std::string& p, std::string& error) override {
    return _real.CreateFolder(p, error);
  }
  bool Rename(const std::string& a, const std::string& b) override { return _real.Rename(a, b); }
  bool DeleteFile(const std::string& p) override { return _real.DeleteFile(p); }
  bool IsFolderEmpty(const std::string& p) override { return _real.IsFolderEmpty(p); }
  bool DeleteFolder(const std::string& p) override { return _real.DeleteFolder(p); }
  std::vector<std::string> ListFiles(const std::string& f) override { return _real.ListFiles(f); }
  bool IsInsideDataFolder(const std::string& p) override { return _real.IsInsideDataFolder(p); }

 private:
  SLS::DataFolderFileSystem _real;
  std::mutex _gateMutex;
  std::condition_variable _gate;
  bool _holding = false;
  bool _held = false;
};

// Writes made at once, and a clock that moves one second per reading, from a fixed date.
SLS::StorageEnvironment TestEnvironment(std::shared_ptr<SLS::ISaveFileSystem> files);

// A leaf object that loads itself in its constructor.
class Leaf final : public SLS::ISaveable {
 public:
  Leaf() = default;
  explicit Leaf(SLS::IStorageLoader& loader);
  void Save(SLS::IStorageSaver& saver) override;
  void LoadingCompleted() override;
  std::string name;
  int completedCalls = 0;
  static std::vector<std::string>& CompletionLog();
};

// An object created empty and loaded afterwards; may point at a partner (cycles) and at leaves.
class Node final : public SLS::ISaveableLoad {
 public:
  void Save(SLS::IStorageSaver& saver) override;
  void Load(SLS::IStorageLoader& loader) override;
  void LoadingCompleted() override;
  std::string name;
  std::shared_ptr<Node> partner;    // owning link
  std::weak_ptr<Node> backPartner;  // the other direction of a cycle
  std::vector<std::shared_ptr<Leaf>> leaves;
  std::shared_ptr<Leaf> first;
  std::shared_ptr<Leaf> second;
  int completedCalls = 0;
};

// A capsule holding a node and a few values.
class TestCapsule final : public SLS::IStorageCapsule {
 public:
  explicit TestCapsule(std::string id = "TestCapsule") : _id(std::move(id)) {}
  std::string ID() const override { return _id; }
  void Save(SLS::IStorageSaver& saver) override;
  void Load(SLS::IStorageLoader& loader) override;
  void LoadingCompleted() override;
  int number = 0;
  std::string text;
  std::shared_ptr<Node> node;
  std::shared_ptr<Leaf> sharedLeaf;  // also saved from outside the node when set
  int completedCalls = 0;

 private:
  std::string _id;
};

void RegisterTestTypes();

}  // namespace saveload_test
