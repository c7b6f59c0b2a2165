#pragma once
// Writes save files on one background thread, and remembers what each save file holds.
//
// The only thread of the save library. The main thread hands over an immutable snapshot of a
// capsule's save data (Submit); the writer thread builds the file text (content JSON, integrity
// value, wrapper, Base64) and writes it with the usual durability: the previous file kept as the
// backup, a temporary file flushed to disk, renamed over the file, the folder flushed. A newer
// snapshot of a file replaces one the writer has not started. Nothing on the writer thread logs
// or touches game objects: failures are queued and logged by the main thread
// (ReportFailures), and the next save of the capsule writes it again.
//
// The same object is the decode cache: for each file it keeps the save data last written or
// read, with the file's size, modification time and integrity value, so a storage that finds the
// file unchanged reuses the data instead of decoding the file again. While a snapshot is not yet
// written (pending, or its write failed) a read gets that snapshot: it is what the file is about
// to hold, and what the next save will write again.
//
// Everything but the writer thread's own loop is called from the main thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "saveload/internal/save_data.hpp"
#include "saveload/save_file.hpp"
#include "saveload/save_file_system.hpp"

namespace Orlo::SaveLoadSystem {

// One capsule's file to write.
struct SaveFileJob {
  std::shared_ptr<ISaveFileSystem> Files;
  std::string File;         // relative to the data folder
  std::string Backup;       // where the previous file is kept
  std::string Folder;       // created when missing; empty for the data folder itself
  std::string CapsuleName;  // names the capsule in the failure message
  std::shared_ptr<const Internal::SaveData> Data;
  EncodingType Encoding = EncodingType::Base64;
  bool PreserveBackup = true;  // false: the backup is left as it is
};

// Writes the job's file at once, on the calling thread. False with the reason when it failed;
// the integrity value written on success.
bool WriteSaveFile(const SaveFileJob& job, std::string& error, std::string& password);

class SaveWriter {
 public:
  static SaveWriter& Instance();
  // Finishes every queued write, then stops the thread.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Queues the file for the writer thread (started on first use), replacing a queued, not yet
  // started snapshot of the same file.
  void Submit(SaveFileJob job);
  // Writes at once on the calling thread, after any queued write of that file; the result is
  // also remembered for later reads. False with the reason when it failed.
  bool WriteNow(SaveFileJob job, std::string& error);
  // Reads and decodes a sound save file on the writer thread ahead of its first load (at the
  // start of a run, while the window opens), so that load finds it decoded. A damaged or
  // unreadable file is left for the storage to handle; nothing when the file is known already.
  // `prepare` then runs on the writer thread with the decoded data (see
  // StorageGlobals::PrefetchSave); an exception from it is ignored.
  void Prefetch(const std::shared_ptr<ISaveFileSystem>& files, const std::string& file,
                EncodingType encoding, std::function<void(const Internal::SaveData&)> prepare = {});
  // Blocks until no write of that file is queued or under way.
  void WaitFor(const ISaveFileSystem& files, const std::string& file);
  // Blocks until every queued write is done: for quitting.
  void WaitForAll();
  // Logs the background failures not yet reported (main thread only); how many there were.
  std::size_t ReportFailures();

  // The save data the file holds or is about to hold, when known: a snapshot not yet written,
  // or what was last written or read while the file still has the size, modification time and
  // integrity value it had then. None means: read the file.
  std::shared_ptr<const Internal::SaveData> Known(ISaveFileSystem& files, const std::string& file,
                                                  EncodingType encoding);
  // Remembers what a storage decoded from a file it just read.
  void RememberRead(const std::shared_ptr<ISaveFileSystem>& files, const std::string& file,
                    std::shared_ptr<const Internal::SaveData> data, std::string password);
  // Forgets a file (deleted, moved aside or cleared) after waiting for its writes.
  void Forget(const ISaveFileSystem& files, const std::string& file);

 private:
  SaveWriter() = default;
  using Key = std::pair<const ISaveFileSystem*, std::string>;
  struct FileRecord {
    std::shared_ptr<ISaveFileSystem> Files;  // keeps the key's file system alive
    std::shared_ptr<const Internal::SaveData> Data;
    std::uint64_t Sequence = 0;  // of the newest snapshot submitted; 0 when read from disk
    bool Written = true;         // false: Data is newer than the file
    std::optional<FileStamp> Stamp;
    std::string Password;
    std::uint64_t LastUse = 0;
  };
  struct Queued {
    SaveFileJob Job;
    std::uint64_t Sequence = 0;
    bool Read = false;  // a prefetch, not a write
    std::function<void(const Internal::SaveData&)> Prepare;
  };

  void Run();
  void Finish(const Queued& done, bool ok, const std::string& error, std::string password,
              std::optional<FileStamp> stamp);
  void Remember(const Key& key, FileRecord record);
  void RememberLocked(const Key& key, FileRecord record);
  void RunPrefetch(const Queued& job);
  bool Busy(const Key& key) const;
  bool Prefetching(const Key& key) const;

  static constexpr std::size_t kKeptFiles = 8;

  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<Queued> _queue;
  std::optional<Key> _writing;
  bool _writingIsRead = false;
  std::map<Key, FileRecord> _known;
  std::vector<std::string> _failures;
  std::uint64_t _sequence = 0;
  std::uint64_t _uses = 0;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace Orlo::SaveLoadSystem
