/*
 * Turns save data into files, at once or on one background thread, and caches what the files hold.
 * Submit puts a snapshot into the queue and the record map together; Run takes jobs from the
 * front, does the disk work without the lock, and Finish marks the record as written. WriteNow and
 * RememberRead fill the same map from the calling thread, and Known answers reads from it after
 * checking the file. Queue, records, failures and the job in progress share one mutex, and one
 * condition variable wakes both the writer and whoever waits for a file.
 */
#include "saveload/save_writer.hpp"

#include <openssl/crypto.h>

#include <algorithm>
#include <exception>

#include "engine/core/log.hpp"

namespace Orlo::SaveLoadSystem {

// The text is built before the disk is touched, so data that cannot be encoded leaves folder, file
// and backup as they were. Each later step runs only after the one before it succeeded: a failed
// backup also stops the write, so the old file is not replaced without its copy.
bool WriteSaveFile(const SaveFileJob& job, std::string& error, std::string& password) {
  auto& files = *job.Files;
  try {
    const std::string text = SaveFileFormat::BuildFileText(*job.Data, job.Encoding, &password);
    bool ok = job.Folder.empty() || files.FolderExists(job.Folder) ||
              files.CreateFolder(job.Folder, error);
    if (ok && job.PreserveBackup && !job.Backup.empty() && files.FileExists(job.File))
      ok = files.PreserveAsBackup(job.File, job.Backup, error);
    if (ok) ok = files.WriteAtomically(job.File, text, error);
    return ok;
  } catch (const std::exception& e) {
    // Run calls this on the writer thread, where an exception that escaped would end the process.
    error = e.what();
    return false;
  }
}

namespace {
std::string FailureMessage(const std::string& capsuleName, const std::string& error) {
  // The same text the storage raises for a write made at once.
  return "Could not save file " + capsuleName + ". Error: " + error;
}
}  // namespace

SaveWriter& SaveWriter::Instance() {
  // The digest library sets itself up once per process, on the main thread (whose state lives
  // to the end), and cleans up at exit: set up before the writer exists, it cleans up only after
  // the writer's destructor has finished the last write.
  static const bool digestReady = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;
  static SaveWriter writer;
  (void)digestReady;
  return writer;
}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(_mutex);
    // Set under the lock, so that Run cannot test its condition and then fall asleep past the
    // change.
    _stopping = true;
  }
  _changed.notify_all();
  if (_thread.joinable()) _thread.join();
}

void SaveWriter::Submit(SaveFileJob job) {
  Key key{job.Files.get(), job.File};
  {
    std::lock_guard lock(_mutex);
    const std::uint64_t sequence = ++_sequence;
    // The record takes the snapshot before it is written, so Known can hand it out from here on.
    FileRecord& record = _known[key];
    record.Files = job.Files;
    record.Data = job.Data;
    // Tells Finish which snapshot is current: if 5 is being written while 6 comes in, the end of 5
    // finds 6 here and leaves the record unwritten.
    record.Sequence = sequence;
    record.Written = false;
    record.LastUse = ++_uses;
    auto queued = std::find_if(_queue.begin(), _queue.end(), [&](const Queued& q) {
      return q.Job.Files.get() == key.first && q.Job.File == key.second;
    });
    // The job takes over the queue place of the one it replaces, which may also be a prefetch of
    // the same file.
    if (queued != _queue.end())
      *queued = Queued{std::move(job), sequence, false, {}};
    else
      _queue.push_back(Queued{std::move(job), sequence, false, {}});
    if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
  }
  _changed.notify_all();
}

bool SaveWriter::WriteNow(SaveFileJob job, std::string& error) {
  // An older snapshot still in the queue would otherwise land on top of this one.
  WaitFor(*job.Files, job.File);
  std::string password;
  const bool ok = WriteSaveFile(job, error, password);
  const Key key{job.Files.get(), job.File};
  if (!ok) {
    // The file holds what it held: a later read reads it.
    std::lock_guard lock(_mutex);
    _known.erase(key);
    return false;
  }
  FileRecord record;
  record.Stamp = job.Files->StampOf(job.File);
  record.Files = std::move(job.Files);
  record.Data = std::move(job.Data);
  record.Password = std::move(password);
  Remember(key, std::move(record));
  return true;
}

void SaveWriter::Run() {
  std::unique_lock lock(_mutex);
  while (true) {
    _changed.wait(lock, [this] { return _stopping || !_queue.empty(); });
    // The wait ends with an empty queue only when stopping, so jobs queued before the stop are
    // still done.
    if (_queue.empty()) {
      // Stopping, and everything is written. The digest library keeps state per thread.
      lock.unlock();
      OPENSSL_thread_stop();
      return;
    }
    Queued next = std::move(_queue.front());
    _queue.pop_front();
    // Set in the same locked stretch as the pop, so that Busy sees the file as in use without a
    // gap.
    _writing = Key{next.Job.Files.get(), next.Job.File};
    _writingIsRead = next.Read;
    lock.unlock();
    if (next.Read) {
      RunPrefetch(next);
      lock.lock();
      _writing.reset();
      next = Queued{};
      _changed.notify_all();
      continue;
    }
    std::string error, password;
    const bool ok = WriteSaveFile(next.Job, error, password);
    std::optional<FileStamp> stamp;
    if (ok) stamp = next.Job.Files->StampOf(next.Job.File);
    lock.lock();
    Finish(next, ok, error, std::move(password), stamp);
    _writing.reset();
    // The snapshot and its file system are let go before the waiters wake.
    next = Queued{};
    _changed.notify_all();
  }
}

void SaveWriter::Finish(const Queued& done, bool ok, const std::string& error, std::string password,
                        std::optional<FileStamp> stamp) {
  if (!ok) _failures.push_back(FailureMessage(done.Job.CapsuleName, error));
  auto record = _known.find(Key{done.Job.Files.get(), done.Job.File});
  // A newer snapshot submitted meanwhile stays the one to read and write.
  if (record == _known.end() || record->second.Sequence != done.Sequence) return;
  if (!ok) return;  // kept unwritten: reads get it, the next save writes it again
  record->second.Written = true;
  record->second.Stamp = stamp;
  record->second.Password = std::move(password);
}

void SaveWriter::Prefetch(const std::shared_ptr<ISaveFileSystem>& files, const std::string& file,
                          EncodingType encoding,
                          std::function<void(const Internal::SaveData&)> prepare) {
  const Key key{files.get(), file};
  {
    std::lock_guard lock(_mutex);
    if (_known.count(key) != 0 || Busy(key)) return;
    Queued read;
    read.Job.Files = files;
    read.Job.File = file;
    read.Job.Encoding = encoding;
    read.Read = true;
    read.Prepare = std::move(prepare);
    _queue.push_back(std::move(read));
    if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
  }
  _changed.notify_all();
}

// On the writer thread, without the lock.
void SaveWriter::RunPrefetch(const Queued& job) {
  std::string error;
  auto text = job.Job.Files->ReadAllText(job.Job.File, error);
  if (!text) return;
  SaveFileFormat::ReadResult result = SaveFileFormat::ReadFileText(*text, job.Job.Encoding);
  text.reset();
  if (!result.Ok) return;
  FileRecord record;
  record.Stamp = job.Job.Files->StampOf(job.Job.File);
  // Without a stamp Known could not tell whether the file has changed.
  if (!record.Stamp) return;
  record.Files = job.Job.Files;
  record.Data = std::make_shared<const Internal::SaveData>(std::move(result.Data));
  record.Password = std::move(result.Password);
  // Runs before the record is stored, and Known waits for the whole job, so a load cannot get the
  // prefetched data before this is finished.
  if (job.Prepare) {
    try {
      job.Prepare(*record.Data);
    } catch (...) {
      // Only a head start: the load does the work itself.
    }
  }
  const Key key{job.Job.Files.get(), job.Job.File};
  std::lock_guard lock(_mutex);
  // A write submitted meanwhile is newer than the file.
  if (_known.count(key) == 0) RememberLocked(key, std::move(record));
}

// Call with the mutex held. The job in progress is checked besides the queue, since a running job
// has already left it.
bool SaveWriter::Prefetching(const Key& key) const {
  if (_writing && *_writing == key && _writingIsRead) return true;
  return std::any_of(_queue.begin(), _queue.end(), [&](const Queued& q) {
    return q.Read && q.Job.Files.get() == key.first && q.Job.File == key.second;
  });
}

// Like Prefetching, but counts writes too.
bool SaveWriter::Busy(const Key& key) const {
  if (_writing && *_writing == key) return true;
  return std::any_of(_queue.begin(), _queue.end(), [&](const Queued& q) {
    return q.Job.Files.get() == key.first && q.Job.File == key.second;
  });
}

void SaveWriter::WaitFor(const ISaveFileSystem& files, const std::string& file) {
  const Key key{&files, file};
  std::unique_lock lock(_mutex);
  _changed.wait(lock, [&] { return !Busy(key); });
}

void SaveWriter::WaitForAll() {
  std::unique_lock lock(_mutex);
  // The queue empties as the last job starts, so the job in progress has to be checked as well.
  _changed.wait(lock, [this] { return _queue.empty() && !_writing; });
}

std::size_t SaveWriter::ReportFailures() {
  std::vector<std::string> failures;
  {
    std::lock_guard lock(_mutex);
    failures.swap(_failures);
  }
  for (const auto& failure : failures) sumfire::engine::Log::Error(failure);
  return failures.size();
}

std::shared_ptr<const Internal::SaveData> SaveWriter::Known(ISaveFileSystem& files,
                                                            const std::string& file,
                                                            EncodingType encoding) {
  const Key key{&files, file};
  FileRecord record;
  {
    std::unique_lock lock(_mutex);
    // Waits for a prefetch but not for a write, whose snapshot can be returned at once.
    _changed.wait(lock, [&] { return !Prefetching(key); });
    auto found = _known.find(key);
    if (found == _known.end()) return nullptr;
    found->second.LastUse = ++_uses;
    if (!found->second.Written) return found->second.Data;
    // A copy, so the disk checks below run without holding up the writer.
    record = found->second;
  }
  // Written or read before: still the same file? Only the main thread changes a written record,
  // so it cannot change during these checks.
  auto forget = [&] {
    std::lock_guard lock(_mutex);
    _known.erase(key);
    return nullptr;
  };
  if (!record.Stamp || files.StampOf(file) != record.Stamp) return forget();
  // Size and time can stay the same when the content changes, so the integrity value at the start
  // of the file is compared too, without reading the rest.
  auto start = files.ReadStart(file, SaveFileFormat::PASSWORD_PREFIX_BYTES);
  if (!start || SaveFileFormat::ReadPasswordFromStart(*start, encoding) != record.Password)
    return forget();
  return record.Data;
}

void SaveWriter::RememberRead(const std::shared_ptr<ISaveFileSystem>& files,
                              const std::string& file,
                              std::shared_ptr<const Internal::SaveData> data,
                              std::string password) {
  FileRecord record;
  record.Stamp = files->StampOf(file);
  if (!record.Stamp) return;
  record.Files = files;
  record.Data = std::move(data);
  record.Password = std::move(password);
  Remember(Key{files.get(), file}, std::move(record));
}

void SaveWriter::Remember(const Key& key, FileRecord record) {
  std::lock_guard lock(_mutex);
  RememberLocked(key, std::move(record));
}

void SaveWriter::RememberLocked(const Key& key, FileRecord record) {
  record.LastUse = ++_uses;
  _known[key] = std::move(record);
  // Keep a few files only, never one whose snapshot is not written yet.
  while (_known.size() > kKeptFiles) {
    // With nine records and a limit of eight, the written, idle one with the lowest LastUse goes:
    // of uses 4, 6 and 9, the 4.
    auto oldest = _known.end();
    for (auto it = _known.begin(); it != _known.end(); ++it)
      if (it->second.Written && !Busy(it->first) &&
          (oldest == _known.end() || it->second.LastUse < oldest->second.LastUse))
        oldest = it;
    // Every record is waiting to be written or in use, so the map may stay above the limit for
    // now.
    if (oldest == _known.end()) break;
    _known.erase(oldest);
  }
}

void SaveWriter::Forget(const ISaveFileSystem& files, const std::string& file) {
  // Erasing first would leave a queued write free to put the file back afterwards.
  WaitFor(files, file);
  std::lock_guard lock(_mutex);
  _known.erase(Key{&files, file});
}

}  // namespace Orlo::SaveLoadSystem
