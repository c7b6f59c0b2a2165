#pragma once
// The storage: which capsules exist, their cached stored objects, load and save passes, and
// the save files on disk.
//
// One file per capsule: <data folder>/<location><capsule ID>.orlosf. Writes are atomic (a
// temporary file flushed to disk, then renamed over the old one) and the previous good file is
// kept as "<file>.bak". A damaged file is moved aside as "<file>.corrupt-<UTC time>" (the
// newest few are kept) and the capsule starts from the backup when that is sound, otherwise
// from defaults; a sound file of which some stored object cannot be loaded is kept aside the
// same way, and the backup is then no longer replaced. A file that exists but cannot be read is
// not damage: it stays where it is, is never written over, and is read again at the next load.
// Nothing the player had is deleted by the game.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "saveload/internal/save_data.hpp"
#include "saveload/internal/utils/insertion_ordered_map.hpp"
#include "saveload/save_file.hpp"
#include "saveload/save_file_system.hpp"
#include "saveload/saveable.hpp"
#include "saveload/saveable_reference_id_handler.hpp"
#include "saveload/storage_dictionary.hpp"
#include "saveload/storage_interfaces.hpp"

namespace Orlo::SaveLoadSystem {

// Where the storage reads and writes, and the clock that names moved-aside files.
struct StorageEnvironment {
  std::shared_ptr<ISaveFileSystem> Files;                        // required (see GameEnvironment)
  std::function<std::chrono::system_clock::time_point()> Clock;  // none: the system clock
  std::size_t KeptCorruptFiles = 5;
  // True (the game's way): files are written by the save writer's thread (save_writer.hpp),
  // and a failed write is logged on the main thread at the next save, load or
  // ReportWriteFailures instead of raised. False (tools and tests that need the file at once):
  // Flush writes before it returns and raises a failed write.
  bool BackgroundWrites = true;
};

class Storage final : public IStorageAccess {
 public:
  using EncodingType = SaveLoadSystem::EncodingType;
  using CapsuleList = std::vector<std::shared_ptr<IStorageCapsule>>;
  using StoredObjects = InsertionOrderedMap<std::string, std::shared_ptr<StorageDictionary>>;

  static constexpr const char* ROOT_SAVE_DATA_CAPSULE_REFERENCE_ID = "ID_CAPSULE_SAVE_DATA";
  static constexpr const char* STORAGE_REFERENCE_TYPE_STRING_KEY =
      "RESERVED_REFERENCE_TYPE_FULL_NAME_STRING_RESERVED";
  static constexpr const char* SAVE_FILE_EXTENSION = "orlosf";
  static constexpr const char* BACKUP_SUFFIX = ".bak";
  static constexpr const char* CORRUPT_SUFFIX = ".corrupt-";
  static constexpr const char* CORRUPT_MESSAGE = "SAVE FILE IS CORRUPT, NEW SAVE FILE CREATED!";

  // Throws StorageError for a location or capsule identifier that cannot name a file inside
  // the data folder.
  Storage(std::string storageLocationPath, EncodingType encodingType,
          CapsuleList allStorageCapsules, StorageEnvironment environment);
  ~Storage() override;
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  void UpdateStorage(CapsuleList allStorageCapsules);

  static std::string GetPathToStorage(const std::string& locationPath);
  static std::string GetPathToStorageCapsule(const std::string& locationPath,
                                             const IStorageCapsule& capsule, bool addFileType);
  // Letters, digits, '_', '.' and '-', not empty and without "..".
  static bool IsValidCapsuleID(const std::string& id);

  // Quitting (window close, SIGTERM, SIGINT) calls this after the last save: it blocks until
  // every save file handed to the background writer is on disk, then logs any failure. Safe
  // to call at any time and more than once.
  static void WaitForPendingWrites();
  // Logs the background write failures not yet reported; how many there were. Main thread.
  static std::size_t ReportWriteFailures();

  void Load(const std::vector<std::string>& storageCapsuleIDs = {});
  void Save(bool flushAfterSave, const std::vector<std::string>& storageCapsuleIDs = {});
  // Writes the files of the listed capsules (all when the list is empty).
  void Flush(const std::vector<std::string>& storageCapsuleIDs = {});
  void Clear(bool removeSaveFiles, const std::vector<std::string>& storageCapsuleIDs = {});
  void RefreshCachedData(const std::vector<std::string>& capsuleIDs);
  void RefreshCachedData(const std::shared_ptr<IStorageCapsule>& capsule);
  Internal::SaveData LoadFromDisk(const IStorageCapsule& capsuleToLoad);

  std::string Encode(std::string_view text) const;
  std::optional<std::string> Decode(std::string_view text) const;
  std::string GetEncryptionPassword(std::string_view fileText) const;
  bool ValidateEncryptionPassword(std::string_view password, std::string_view fileText) const;

  // Editing interface (tools; the game does not use it).
  std::vector<ReadStorageResult> Read(const std::vector<std::string>& storageCapsuleIDs) override;
  bool TryRead(const std::string& storageCapsuleID, ReadStorageResult& readStorageResult) override;
  EditableRefValue GetEditableRefValue(const std::string& storageCapsuleID,
                                       const std::string& refID) override;
  EditableRefValue RegisterNewRefInCapsule(const std::string& storageCapsuleID,
                                           const std::string& referenceType) override;

  SaveableReferenceIdHandler* ActiveRefHandler() override { return _activeRefHandler.get(); }

  // The cached stored objects of a capsule (none for an unknown identifier).
  const StoredObjects* CachedObjects(const std::string& capsuleID) const;
  const std::string& StorageLocationPath() const { return _storageLocationPath; }
  EncodingType Encoding() const { return _encodingOption; }

 private:
  struct CapsuleEntry {
    std::shared_ptr<IStorageCapsule> Capsule;
    StoredObjects Objects;
    std::string ReadFrom;     // the file the cache was read from; empty for defaults
    bool ReadFailed = false;  // the file exists but could not be read: never written over
    bool KeepBackup = false;  // the backup holds what the player had: never replaced
  };
  struct ReadOutcome {
    std::string From;
    bool ReadFailed = false;
    bool KeepBackup = false;
  };
  struct LoadPass;

  CapsuleEntry* FindEntry(const std::string& capsuleID);
  bool IsListed(const std::vector<std::string>& ids, const std::string& id) const;
  std::shared_ptr<StorageDictionary> NewDictionary(const std::string& capsuleID);
  StoredObjects ToStoredObjects(const Internal::SaveData& data, const std::string& capsuleID);
  std::shared_ptr<const Internal::SaveData> ReadCapsuleShared(const IStorageCapsule& capsule,
                                                              ReadOutcome& outcome);
  Internal::SaveData ToSaveData(const CapsuleEntry& entry) const;
  void LoadReference(LoadPass& pass, const std::string& refID);
  void SaveReference(const std::string& refID, const std::shared_ptr<ISaveable>& object,
                     CapsuleEntry& entry, StoredObjects& stored,
                     std::map<std::string, const IStorageCapsule*>& origins);
  void KeepHalfReadableFile(CapsuleEntry& entry, std::size_t unloadable);
  void WriteCapsuleFile(const CapsuleEntry& entry);
  // The name the file was given; empty when it could not be moved.
  std::string MoveAside(const std::string& file);
  std::string UtcStamp() const;
  ReadStorageResult BuildReadResult(CapsuleEntry& entry);
  static std::string ClassName(const ISaveable& object);

  std::string _storageLocationPath;
  EncodingType _encodingOption;
  StorageEnvironment _environment;
  std::vector<CapsuleEntry> _cachedStorageCapsules;
  std::unique_ptr<SaveableReferenceIdHandler> _activeRefHandler;
  std::shared_ptr<StorageLink> _link;
};

class StorageGlobals {
 public:
  static constexpr const char* STORAGE_LOCATION = "Saves/";
  static constexpr EncodingType STORAGE_ENCODING = EncodingType::Base64;
  // The game's environment: the files of that data folder, written in the background.
  static StorageEnvironment GameEnvironment(const sumfire::engine::DataFolder& data);
  // Starts decoding a capsule's save file of the data folder on the save writer's
  // thread, so that the first load of the run finds it ready (the game calls it at start, before
  // the window opens). Harmless when the file is missing or damaged: the load then reads it.
  // `prepare` runs on the writer's thread with the decoded data (sound files only), for a
  // capsule that wants to parse more ahead; it must touch nothing but its own guarded state.
  static void PrefetchSave(const sumfire::engine::DataFolder& data, const std::string& capsuleID,
                           std::function<void(const Internal::SaveData&)> prepare = {});
  static std::unique_ptr<Storage> CreateStorage(Storage::CapsuleList capsules,
                                                StorageEnvironment environment);
};

}  // namespace Orlo::SaveLoadSystem
