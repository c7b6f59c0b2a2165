/*
 * Moves capsules between game objects, cached dictionaries and save files. Each capsule has an
 * entry whose Objects map reference ids to dictionaries: Load builds live objects from them, Save
 * replaces them with what the objects store, and Flush turns them into file data for SaveWriter.
 * Reading goes through ReadCapsuleShared, which falls back from the writer's cache to the file,
 * the backup and then empty data. Flags left in the entry by a read decide whether a later write
 * may replace the file or the backup. The active reference handler marks a running pass, so Load
 * and Save cannot nest.
 */
#include "saveload/storage.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <set>

#include "engine/core/data_folder.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "saveload/save_writer.hpp"

namespace Orlo::SaveLoadSystem {
using Internal::SaveData;
using Internal::SaveDataForReference;
using sumfire::engine::Format;
using sumfire::engine::Log;

namespace {

// Deep enough for any object graph the game builds; a hand-made file cannot nest deeper.
constexpr int kMaxReferenceDepth = 256;

// Accepts an empty location or a relative path whose parts hold letters, digits, '_', '.', '-' and
// spaces. A leading slash, a backslash, a colon or a '..' part is refused, so "saves/slot 1/"
// passes and "saves/../x" does not. The trailing slash matters, because file paths are made by
// putting the capsule ID straight after the location.
bool IsValidLocation(const std::string& location) {
  if (location.empty()) return true;
  if (location.front() == '/') return false;
  std::size_t start = 0;
  while (start < location.size()) {
    std::size_t slash = location.find('/', start);
    if (slash == std::string::npos) slash = location.size();
    std::string part = location.substr(start, slash - start);
    if (part == "..") return false;
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' ||
            c == ' '))
        return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace

// State of loading one capsule. LoadedIds holds the ids already tried, including those that
// failed; Loaded gets an object when its own loading returns, so objects loaded from inside it
// stand before it.
struct Storage::LoadPass {
  CapsuleEntry* Entry = nullptr;
  std::vector<std::shared_ptr<ISaveable>> Loaded;
  std::set<std::string> LoadedIds;
  int Depth = 0;
};

Storage::Storage(std::string storageLocationPath, EncodingType encodingType,
                 CapsuleList allStorageCapsules, StorageEnvironment environment)
    : _storageLocationPath(std::move(storageLocationPath)),
      _encodingOption(encodingType),
      _environment(std::move(environment)),
      _link(std::make_shared<StorageLink>()) {
  if (!_environment.Files) throw StorageError("A storage needs the file system it saves to!");
  if (!IsValidLocation(_storageLocationPath))
    throw StorageError(Format("Storage location {0} is not a folder inside the data folder!",
                              _storageLocationPath));
  _link->Access = this;
  UpdateStorage(std::move(allStorageCapsules));
}

Storage::~Storage() {
  // Dictionaries given out can outlive the storage. They share this link, so they find none there
  // instead of a destroyed object.
  _link->Access = nullptr;
}

// The ID becomes a file name directly, so slashes are refused, and '..' is refused anywhere, even
// in "a..b". The cast keeps isalnum defined for bytes above 127.
bool Storage::IsValidCapsuleID(const std::string& id) {
  if (id.empty() || id.find("..") != std::string::npos) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
  });
}

void Storage::UpdateStorage(CapsuleList allStorageCapsules) {
  std::set<std::string> seen;
  // The whole list is checked before the old one is cleared, so a bad capsule leaves the storage
  // as it was.
  for (const auto& capsule : allStorageCapsules) {
    if (!capsule) throw StorageError("A storage capsule cannot be none!");
    const std::string id = capsule->ID();
    if (!IsValidCapsuleID(id))
      throw StorageError(Format(
          "Capsule ID {0} cannot name a save file! Use letters, digits, '_', '.' and '-' only.",
          id));
    if (!seen.insert(id).second)
      throw StorageError(Format("Capsule ID {0} is used by more than one capsule!", id));
    if (!_environment.Files->IsInsideDataFolder(
            GetPathToStorageCapsule(_storageLocationPath, *capsule, true)))
      throw StorageError(Format("Save file of capsule {0} would lie outside the data folder!", id));
  }
  _cachedStorageCapsules.clear();
  for (auto& capsule : allStorageCapsules) {
    // Added before the refresh, which looks the entry up by the capsule's ID and does nothing when
    // it is missing.
    _cachedStorageCapsules.push_back(CapsuleEntry{capsule, {}, {}, false, false});
    RefreshCachedData(capsule);
  }
}

std::string Storage::GetPathToStorage(const std::string& locationPath) {
  return locationPath;
}

std::string Storage::GetPathToStorageCapsule(const std::string& locationPath,
                                             const IStorageCapsule& capsule, bool addFileType) {
  std::string path = GetPathToStorage(locationPath) + capsule.ID();
  if (addFileType) path += std::string(".") + SAVE_FILE_EXTENSION;
  return path;
}

Storage::CapsuleEntry* Storage::FindEntry(const std::string& capsuleID) {
  for (auto& entry : _cachedStorageCapsules)
    if (entry.Capsule->ID() == capsuleID) return &entry;
  return nullptr;
}

const Storage::StoredObjects* Storage::CachedObjects(const std::string& capsuleID) const {
  for (const auto& entry : _cachedStorageCapsules)
    if (entry.Capsule->ID() == capsuleID) return &entry.Objects;
  return nullptr;
}

// An empty list stands for every capsule.
bool Storage::IsListed(const std::vector<std::string>& ids, const std::string& id) const {
  return ids.empty() || std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::shared_ptr<StorageDictionary> Storage::NewDictionary(const std::string& capsuleID) {
  return std::make_shared<StorageDictionary>(capsuleID, _link);
}

std::string Storage::ClassName(const ISaveable& object) {
  if (const SaveableTypeInfo* info = SaveableTypes::FindFor(object)) return info->Tag;
  if (const auto* capsule = dynamic_cast<const IStorageCapsule*>(&object)) return capsule->ID();
  return typeid(object).name();
}

// ---- reading ------------------------------------------------------------------------------

std::string Storage::UtcStamp() const {
  auto now = _environment.Clock ? _environment.Clock() : std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[32];
  // Every field has a fixed width, so stamps compare as text in time order, which CopyOrder relies
  // on.
  std::strftime(buffer, sizeof(buffer), "%Y%m%dT%H%M%SZ", &utc);
  return buffer;
}

namespace {
// "<time>" or "<time>-<n>" after the damaged-copy suffix, in the order the copies were made.
std::pair<std::string, std::uint64_t> CopyOrder(std::string_view suffix) {
  // A plain "T" counts as copy 1, and "T-3" gives ("T", 3). Comparing the counter as a number puts
  // copy 10 after copy 9, which text order would not.
  const std::size_t dash = suffix.find('-');
  std::uint64_t counter = 1;
  if (dash != std::string_view::npos) {
    counter = 0;
    for (char c : suffix.substr(dash + 1)) {
      // A counter that is not a number, or is about to overflow, makes the whole suffix the sort
      // key with counter 0.
      if (c < '0' || c > '9' || counter > UINT64_MAX / 10 - 1) return {std::string(suffix), 0};
      counter = counter * 10 + static_cast<std::uint64_t>(c - '0');
    }
  }
  return {std::string(suffix.substr(0, dash)), counter};
}
}  // namespace

std::string Storage::MoveAside(const std::string& file) {
  auto& files = *_environment.Files;
  // The writer has to be done with the file before it is renamed, and its record must not answer
  // for a file that is gone.
  SaveWriter::Instance().Forget(files, file);
  const std::string folder = GetPathToStorage(_storageLocationPath);
  // Needs a path that begins with the storage folder, since the folder is cut off to match the
  // bare names from ListFiles.
  const std::string baseName = file.substr(folder.size()) + CORRUPT_SUFFIX;
  std::vector<std::string> copies;
  for (const auto& name : files.ListFiles(folder))
    if (name.rfind(baseName, 0) == 0) copies.push_back(name);
  // A copy made in the same second as earlier ones gets the next counter, so every name is new
  // and the names keep the order the copies were made in.
  const std::string stamp = UtcStamp();
  // With "T" and "T-2" present the highest counter is 2, so the new copy becomes "T-3". With none
  // from this second the stamp stands alone.
  std::uint64_t lastCounter = 0;
  for (const auto& name : copies) {
    auto [copyStamp, counter] = CopyOrder(std::string_view(name).substr(baseName.size()));
    if (copyStamp == stamp) lastCounter = std::max(lastCounter, counter);
  }
  std::string target = file + CORRUPT_SUFFIX + stamp;
  if (lastCounter > 0) target += "-" + std::to_string(lastCounter + 1);
  for (std::uint64_t n = lastCounter + 2; files.FileExists(target); ++n)
    target = file + CORRUPT_SUFFIX + stamp + "-" + std::to_string(n);
  if (!files.Rename(file, target)) {
    Log::Error(Format("Could not move the damaged save file {0} aside", file));
    return {};
  }
  Log::Warning(Format("Damaged save file kept as {0}", target));
  // Keep the newest few copies, the one just made always among them (even when the clock went
  // back since an older one was made).
  std::sort(copies.begin(), copies.end(), [&](const std::string& a, const std::string& b) {
    return CopyOrder(std::string_view(a).substr(baseName.size())) <
           CopyOrder(std::string_view(b).substr(baseName.size()));
  });
  // The new copy is not in the list, so it takes one of the kept places: with a limit of 5, four
  // older ones stay, and of six older copies the first two are deleted. A limit of 0 acts like 1.
  const std::size_t keepOlder =
      _environment.KeptCorruptFiles == 0 ? 0 : _environment.KeptCorruptFiles - 1;
  for (std::size_t i = 0; i + keepOlder < copies.size(); ++i) files.DeleteFile(folder + copies[i]);
  return target;
}

SaveData Storage::LoadFromDisk(const IStorageCapsule& capsuleToLoad) {
  ReadOutcome outcome;
  return *ReadCapsuleShared(capsuleToLoad, outcome);
}

// Tries the writer's cache, the file, the backup and then empty data, and does not return null, so
// callers dereference the result directly. The outcome tells where the data came from and what a
// later write has to leave alone.
std::shared_ptr<const SaveData> Storage::ReadCapsuleShared(const IStorageCapsule& capsuleToLoad,
                                                           ReadOutcome& outcome) {
  auto empty = std::make_shared<SaveData>();
  empty->CapsuleID = capsuleToLoad.ID();
  auto& files = *_environment.Files;
  auto& writer = SaveWriter::Instance();
  const std::string file = GetPathToStorageCapsule(_storageLocationPath, capsuleToLoad, true);
  const std::string backup = file + BACKUP_SUFFIX;
  outcome = ReadOutcome{};

  enum class Read { Sound, Damaged, Unreadable };
  std::string password;
  // Keeps damage apart from a failed read: damaged text is moved aside, while a file that could
  // not be read stays where it is, since its content may be fine.
  auto readOne = [&](const std::string& path, std::string& reason,
                     std::shared_ptr<SaveData>& data) -> Read {
    std::optional<std::string> text = files.ReadAllText(path, reason);
    if (!text) return Read::Unreadable;
    SaveFileFormat::ReadResult result = SaveFileFormat::ReadFileText(*text, _encodingOption);
    if (!result.Ok) {
      reason = result.Reason;
      return Read::Damaged;
    }
    data = std::make_shared<SaveData>(std::move(result.Data));
    password = std::move(result.Password);
    return Read::Sound;
  };
  auto fromBackup = [&]() -> std::shared_ptr<const SaveData> {
    if (!files.FileExists(backup)) return empty;
    std::string reason;
    std::shared_ptr<SaveData> data;
    switch (readOne(backup, reason, data)) {
      case Read::Sound:
        Log::Warning(Format("Save file {0} continues from its backup", file));
        data->CapsuleID = capsuleToLoad.ID();
        // Not passed to RememberRead: the writer's record would be checked against the main file,
        // which does not hold this data.
        outcome.From = backup;
        return data;
      case Read::Unreadable:
        // Not damage: left where it is for the next load.
        Log::Error(
            Format("Backup {0} could not be read ({1}); it is left as it is", backup, reason));
        // With the main file missing, the first write leaves the backup alone, but a second one
        // would replace it without this flag.
        outcome.KeepBackup = true;
        return empty;
      case Read::Damaged:
        Log::Warning(Format("Backup {0} is damaged too ({1})", backup, reason));
        MoveAside(backup);
        return empty;
    }
    return empty;
  };

  // What this run last wrote or read there, when the file is unchanged since (or about to be
  // written): no need to decode it again.
  if (auto known = writer.Known(files, file, _encodingOption)) {
    outcome.From = file;
    return known;
  }
  if (!files.FileExists(file)) return fromBackup();
  std::string reason;
  std::shared_ptr<SaveData> data;
  switch (readOne(file, reason, data)) {
    case Read::Sound:
      outcome.From = file;
      writer.RememberRead(_environment.Files, file, data, std::move(password));
      return data;
    case Read::Unreadable:
      // A file that cannot be read now is not damaged: keep it, play on with defaults in
      // memory, never write over it, and read it again at the next load.
      Log::Error(
          Format("Save file {0} could not be read ({1}); it is left as it is, play goes on with "
                 "defaults that are not written over it, and it is read again at the next load",
                 file, reason));
      // WriteCapsuleFile refuses to write while this is set; Load tries the file again.
      outcome.ReadFailed = true;
      return empty;
    case Read::Damaged:
      break;
  }
  Log::Error(CORRUPT_MESSAGE);
  Log::Warning(Format("Save file {0}: {1}", file, reason));
  // Moved away first, so that the next write finds no file here and does not copy the damaged one
  // over the backup.
  MoveAside(file);
  return fromBackup();
}

Storage::StoredObjects Storage::ToStoredObjects(const SaveData& data,
                                                const std::string& capsuleID) {
  StoredObjects objects;
  objects.reserve(data.ReferencesSaveData.size());
  for (const SaveDataForReference& reference : data.ReferencesSaveData) {
    // The source data is const and may also be held by the writer's cache, so the entry gets
    // dictionaries of its own to change.
    auto dictionary = NewDictionary(capsuleID);
    dictionary->AddValueDataItems(reference.ValueDataItems);
    dictionary->AddReferenceDataItems(reference.ReferenceDataItems);
    objects.Set(reference.ReferenceID, std::move(dictionary));
  }
  return objects;
}

void Storage::RefreshCachedData(const std::vector<std::string>& capsuleIDs) {
  // Unlike with IsListed, an empty list matches nothing here: without names the cached objects
  // stay in use.
  for (auto& entry : _cachedStorageCapsules)
    if (std::find(capsuleIDs.begin(), capsuleIDs.end(), entry.Capsule->ID()) != capsuleIDs.end())
      RefreshCachedData(entry.Capsule);
}

void Storage::RefreshCachedData(const std::shared_ptr<IStorageCapsule>& capsule) {
  CapsuleEntry* entry = capsule ? FindEntry(capsule->ID()) : nullptr;
  if (!entry) return;
  ReadOutcome outcome;
  // Replaces the cached objects, so changes made to them and not yet flushed are gone.
  entry->Objects = ToStoredObjects(*ReadCapsuleShared(*capsule, outcome), capsule->ID());
  entry->ReadFrom = std::move(outcome.From);
  entry->ReadFailed = outcome.ReadFailed;
  // Stays set once set: a later good read does not allow the backup to be replaced again.
  entry->KeepBackup = entry->KeepBackup || outcome.KeepBackup;
}

// ---- loading ------------------------------------------------------------------------------

namespace {
// Makes a handler the active one for the length of a pass, disposing it at the end even when
// the pass fails.
class ActiveHandlerScope {
 public:
  explicit ActiveHandlerScope(std::unique_ptr<SaveableReferenceIdHandler>& slot) : _slot(slot) {
    _slot = std::make_unique<SaveableReferenceIdHandler>();
  }
  // Emptying the slot also ends the pass for the check at the start of Load and Save, so a pass
  // that threw does not block the next one.
  ~ActiveHandlerScope() {
    if (_slot) _slot->Dispose();
    _slot.reset();
  }
  SaveableReferenceIdHandler& Handler() { return *_slot; }

 private:
  std::unique_ptr<SaveableReferenceIdHandler>& _slot;
};
}  // namespace

void Storage::WaitForPendingWrites() {
  SaveWriter::Instance().WaitForAll();
  SaveWriter::Instance().ReportFailures();
}

std::size_t Storage::ReportWriteFailures() {
  return SaveWriter::Instance().ReportFailures();
}

void Storage::Load(const std::vector<std::string>& storageCapsuleIDs) {
  if (_activeRefHandler) throw StorageError("A load or save pass is already under way!");
  ReportWriteFailures();
  ActiveHandlerScope scope(_activeRefHandler);
  RefreshCachedData(storageCapsuleIDs);
  for (auto& entry : _cachedStorageCapsules) {
    if (!IsListed(storageCapsuleIDs, entry.Capsule->ID())) continue;
    // A file that could not be read is tried again.
    if (entry.ReadFailed && storageCapsuleIDs.empty()) RefreshCachedData(entry.Capsule);
    LoadPass pass;
    pass.Entry = &entry;
    {
      // Ends with this block, because the handler serves the other capsules too and their requests
      // must not land in this pass.
      sumfire::engine::Subscription subscription =
          scope.Handler().ReferenceRequestedEvent().Subscribe(
              [this, &pass](std::string refID) { LoadReference(pass, refID); });
      // Starts at the root; requests made while it loads come back through the event and load the
      // rest.
      LoadReference(pass, ROOT_SAVE_DATA_CAPSULE_REFERENCE_ID);
      // Still subscribed here, since an answered callback may ask for further references.
      scope.Handler().LoadRemainingAsNull();
    }
    if (const std::size_t unloadable = scope.Handler().TakeUnloadableCount())
      KeepHalfReadableFile(entry, unloadable);
    // Backwards because Loaded holds inner objects first: grandchild, child, capsule becomes
    // capsule, child, grandchild.
    for (auto it = pass.Loaded.rbegin(); it != pass.Loaded.rend(); ++it) (*it)->LoadingCompleted();
  }
}

// Parts of a sound file that could not be loaded now hold defaults, and the next write would
// replace the file with them: the file is kept aside as a damaged one, and the backup is no
// longer replaced, so that what the player had survives in both.
void Storage::KeepHalfReadableFile(CapsuleEntry& entry, std::size_t unloadable) {
  entry.KeepBackup = true;
  if (entry.ReadFrom.empty()) return;
  Log::Error(CORRUPT_MESSAGE);
  Log::Warning(
      Format("Save file {0}: {1} stored objects could not be loaded", entry.ReadFrom, unloadable));
  if (_environment.Files->FileExists(entry.ReadFrom)) MoveAside(entry.ReadFrom);
  entry.ReadFrom.clear();
}

void Storage::LoadReference(LoadPass& pass, const std::string& refID) {
  // Each id is tried once per pass, which ends cycles and ignores repeated requests.
  if (!pass.LoadedIds.insert(refID).second) return;
  CapsuleEntry& entry = *pass.Entry;
  std::shared_ptr<StorageDictionary> dictionary;
  if (auto* found = entry.Objects.Find(refID)) dictionary = *found;
  // An empty dictionary lets a new capsule load its defaults; for any other id it has no type tag
  // and ends as unloadable below.
  if (!dictionary) dictionary = NewDictionary(entry.Capsule->ID());

  if (refID == ROOT_SAVE_DATA_CAPSULE_REFERENCE_ID) {
    entry.Capsule->Load(*dictionary);
    pass.Loaded.push_back(entry.Capsule);
    return;
  }

  std::string tag;
  const SaveableTypeInfo* info = nullptr;
  if (dictionary->LoadValue(STORAGE_REFERENCE_TYPE_STRING_KEY, tag))
    info = SaveableTypes::FindByTag(tag);
  if (!info) {
    Log::Error(Format("UNABLE TO LOAD REFERENCE ID {0}'s CLASS TYPE NAME", refID));
    // The waiting holder gets none from LoadRemainingAsNull, and the count makes Load keep the
    // file aside.
    _activeRefHandler->NoteUnloadable();
    return;
  }
  // Each nested load uses stack, so depth is bounded: 256 loads may be open within each other and
  // the next is refused. The root does not count.
  if (pass.Depth >= kMaxReferenceDepth) {
    Log::Error(Format("Reference {0} lies too deep in the save file and is not loaded", refID));
    _activeRefHandler->NoteUnloadable();
    return;
  }
  ++pass.Depth;
  struct DepthGuard {
    int& depth;
    // Counts down on every way out, exceptions included, so siblings do not add up: ten references
    // side by side under the root each load at depth 1.
    ~DepthGuard() { --depth; }
  } guard{pass.Depth};

  SaveableReferenceIdHandler& handler = *_activeRefHandler;
  std::shared_ptr<ISaveable> object;
  if (info->IsLoadable) {
    object = info->CreateEmpty();
    // Announced before it loads, so that a child referring back to it gets this object: with A
    // holding B and B holding A, B's request for A is answered at once.
    handler.SetReferenceReady(object, refID);
    std::static_pointer_cast<ISaveableLoad>(object)->Load(*dictionary);
  } else {
    // The object exists only after its constructor has loaded it, so a reference back to it from
    // inside waits in the handler until the next line answers.
    object = info->CreateFromLoader(*dictionary);
    handler.SetReferenceReady(object, refID);
  }
  pass.Loaded.push_back(std::move(object));
}

// ---- saving -------------------------------------------------------------------------------

void Storage::Save(bool flushAfterSave, const std::vector<std::string>& storageCapsuleIDs) {
  if (_activeRefHandler) throw StorageError("A load or save pass is already under way!");
  // New objects are gathered here and put in place after the whole pass has succeeded, so an
  // exception midway leaves the cached ones as they were.
  std::vector<std::pair<CapsuleEntry*, StoredObjects>> kept;
  {
    ActiveHandlerScope scope(_activeRefHandler);
    std::map<std::string, const IStorageCapsule*> origins;
    for (auto& entry : _cachedStorageCapsules) {
      if (!IsListed(storageCapsuleIDs, entry.Capsule->ID())) continue;
      StoredObjects stored;
      // An object asking for the id of another makes that one save into the same map, nested
      // inside its own Save.
      sumfire::engine::Subscription subscription =
          scope.Handler().IdForReferenceRequestedEvent().Subscribe(
              [&](std::string refID, std::shared_ptr<ISaveable> object) {
                SaveReference(refID, object, entry, stored, origins);
              });
      SaveReference(ROOT_SAVE_DATA_CAPSULE_REFERENCE_ID, entry.Capsule, entry, stored, origins);
      // The subscriber writes into stored, so it has to be gone before stored is moved.
      subscription.Reset();
      kept.emplace_back(&entry, std::move(stored));
    }
  }
  for (auto& [entry, stored] : kept) entry->Objects = std::move(stored);
  // Flushes every capsule, not just the listed ones.
  if (flushAfterSave) Flush({});
}

void Storage::SaveReference(const std::string& refID, const std::shared_ptr<ISaveable>& object,
                            CapsuleEntry& entry, StoredObjects& stored,
                            std::map<std::string, const IStorageCapsule*>& origins) {
  // If capsule A saved an object as "0" and capsule B asks for it, the handler gives "0" again,
  // and the origin A makes the save stop. The root id is not entered in origins, because each
  // capsule uses it for itself.
  auto origin = origins.find(refID);
  if (origin != origins.end() && origin->second != entry.Capsule.get())
    throw StorageError(Format(
        "Save aborted! Reference {0} saved in capsule {1} while capsule {2} is saving it now! Each "
        "capsule should not be saving cross references!",
        ClassName(*object), ClassName(*origin->second), ClassName(*entry.Capsule)));
  if (stored.Contains(refID)) return;
  std::string tag;
  if (refID == ROOT_SAVE_DATA_CAPSULE_REFERENCE_ID) {
    tag = ClassName(*object);
  } else {
    const ISaveable& saved = *object;
    const SaveableTypeInfo* info = SaveableTypes::FindFor(saved);
    if (!info)
      throw StorageError(
          Format("Save aborted! Class {0} has no registered type tag!", typeid(saved).name()));
    tag = info->Tag;
  }
  auto dictionary = NewDictionary(entry.Capsule->ID());
  // Entered before Save runs, so a reference back to this object ends at the check above instead
  // of recursing without end.
  stored.Set(refID, dictionary);
  dictionary->SaveValue(STORAGE_REFERENCE_TYPE_STRING_KEY, tag);
  object->Save(*dictionary);
  if (refID != ROOT_SAVE_DATA_CAPSULE_REFERENCE_ID) origins.emplace(refID, entry.Capsule.get());
}

// ---- writing ------------------------------------------------------------------------------

SaveData Storage::ToSaveData(const CapsuleEntry& entry) const {
  SaveData data;
  data.CapsuleID = entry.Capsule->ID();
  data.ReferencesSaveData.reserve(entry.Objects.size());
  for (const auto& [refID, dictionary] : entry.Objects)
    data.ReferencesSaveData.push_back(SaveDataForReference{refID, dictionary->GetValueDataItems(),
                                                           dictionary->GetReferenceDataItems()});
  return data;
}

void Storage::WriteCapsuleFile(const CapsuleEntry& entry) {
  SaveFileJob job;
  job.Files = _environment.Files;
  job.File = GetPathToStorageCapsule(_storageLocationPath, *entry.Capsule, true);
  job.Backup = job.File + BACKUP_SUFFIX;
  job.Folder = GetPathToStorage(_storageLocationPath);
  job.CapsuleName = ClassName(*entry.Capsule);
  job.Encoding = _encodingOption;
  job.PreserveBackup = !entry.KeepBackup;
  // The second argument puts a literal "{0}" where the reason goes, so the result is itself a
  // pattern that the later Format calls fill in.
  const std::string failure = Format("Could not save file {0}. Error: {1}", job.CapsuleName, "{0}");
  if (entry.ReadFailed) {
    const std::string message =
        Format(failure,
               "the save file could not be read when loading; it is kept as it is until it can be");
    if (!_environment.BackgroundWrites) throw StorageError(message);
    Log::Error(message);
    return;
  }
  std::string error;
  try {
    // Built on the calling thread, so the writer thread does not touch the entry or its
    // dictionaries while the game changes them.
    job.Data = std::make_shared<const SaveData>(ToSaveData(entry));
  } catch (const std::exception& e) {
    throw StorageError(Format(failure, e.what()));
  }
  if (_environment.BackgroundWrites) {
    SaveWriter::Instance().Submit(std::move(job));
    return;
  }
  if (!SaveWriter::Instance().WriteNow(std::move(job), error))
    throw StorageError(Format(failure, error));
}

void Storage::Flush(const std::vector<std::string>& storageCapsuleIDs) {
  ReportWriteFailures();
  for (const auto& entry : _cachedStorageCapsules)
    if (IsListed(storageCapsuleIDs, entry.Capsule->ID())) WriteCapsuleFile(entry);
}

void Storage::Clear(bool removeSaveFiles, const std::vector<std::string>& storageCapsuleIDs) {
  auto& files = *_environment.Files;
  // A write still queued would bring the cleared data back (or make the folder meanwhile).
  for (const auto& entry : _cachedStorageCapsules)
    if (IsListed(storageCapsuleIDs, entry.Capsule->ID()))
      SaveWriter::Instance().Forget(
          files, GetPathToStorageCapsule(_storageLocationPath, *entry.Capsule, true));
  const std::string folder = GetPathToStorage(_storageLocationPath);
  if (!folder.empty() && !files.FolderExists(folder)) return;
  for (auto& entry : _cachedStorageCapsules) {
    if (!IsListed(storageCapsuleIDs, entry.Capsule->ID())) continue;
    if (removeSaveFiles) {
      const std::string file = GetPathToStorageCapsule(_storageLocationPath, *entry.Capsule, true);
      // The backup goes too, or the next start would bring the data back.
      if (files.FileExists(file)) files.DeleteFile(file);
      if (files.FileExists(file + BACKUP_SUFFIX)) files.DeleteFile(file + BACKUP_SUFFIX);
    } else {
      entry.Objects.clear();
    }
  }
  // Damaged copies or other files keep the folder in place.
  if (!folder.empty() && files.IsFolderEmpty(folder)) files.DeleteFolder(folder);
  // The cleared entries are written out, which creates the folder again if it was just deleted.
  if (!removeSaveFiles) Flush(storageCapsuleIDs);
}

// ---- encoding -----------------------------------------------------------------------------

std::string Storage::Encode(std::string_view text) const {
  return SaveFileFormat::Encode(text, _encodingOption);
}

std::optional<std::string> Storage::Decode(std::string_view text) const {
  return SaveFileFormat::Decode(text, _encodingOption);
}

std::string Storage::GetEncryptionPassword(std::string_view fileText) const {
  return SaveFileFormat::GetEncryptionPassword(fileText, _encodingOption);
}

bool Storage::ValidateEncryptionPassword(std::string_view password,
                                         std::string_view fileText) const {
  return password == GetEncryptionPassword(fileText);
}

// ---- editing ------------------------------------------------------------------------------

ReadStorageResult Storage::BuildReadResult(CapsuleEntry& entry) {
  ReadStorageResult result;
  result.CapsuleID = entry.Capsule->ID();
  auto* root = entry.Objects.Find(ROOT_SAVE_DATA_CAPSULE_REFERENCE_ID);
  // Put into the entry as well, so that values set through the result are part of the next flush.
  if (!root)
    root = &entry.Objects.Set(ROOT_SAVE_DATA_CAPSULE_REFERENCE_ID, NewDictionary(result.CapsuleID));
  result.CapsuleStorage = *root;
  for (auto& [refID, dictionary] : entry.Objects) {
    if (refID == ROOT_SAVE_DATA_CAPSULE_REFERENCE_ID) continue;
    std::string tag;
    if (!dictionary->LoadValue(STORAGE_REFERENCE_TYPE_STRING_KEY, tag)) continue;
    // The type is null for an unregistered tag, so the tag text goes along with it.
    result.SavedRefsStorage.push_back(
        SavedRefStorage{refID, SaveableTypes::FindByTag(tag), tag, dictionary});
  }
  return result;
}

std::vector<ReadStorageResult> Storage::Read(const std::vector<std::string>& storageCapsuleIDs) {
  RefreshCachedData(storageCapsuleIDs);
  std::vector<ReadStorageResult> results;
  for (auto& entry : _cachedStorageCapsules)
    if (IsListed(storageCapsuleIDs, entry.Capsule->ID())) results.push_back(BuildReadResult(entry));
  return results;
}

bool Storage::TryRead(const std::string& storageCapsuleID, ReadStorageResult& readStorageResult) {
  CapsuleEntry* entry = FindEntry(storageCapsuleID);
  if (!entry) return false;
  RefreshCachedData(entry->Capsule);
  readStorageResult = BuildReadResult(*entry);
  return true;
}

// An unknown capsule, an unknown reference or a missing tag gives a default result. The dictionary
// is the cached one, so edits to it are part of the next flush.
EditableRefValue Storage::GetEditableRefValue(const std::string& storageCapsuleID,
                                              const std::string& refID) {
  CapsuleEntry* entry = FindEntry(storageCapsuleID);
  if (!entry) return {};
  auto* dictionary = entry->Objects.Find(refID);
  std::string tag;
  if (!dictionary || !(*dictionary)->LoadValue(STORAGE_REFERENCE_TYPE_STRING_KEY, tag)) return {};
  return EditableRefValue{refID, tag, *dictionary, true};
}

EditableRefValue Storage::RegisterNewRefInCapsule(const std::string& storageCapsuleID,
                                                  const std::string& referenceType) {
  CapsuleEntry* entry = FindEntry(storageCapsuleID);
  if (!entry) return {};
  std::random_device device;
  std::string id;
  do {
    // Four 32-bit numbers as eight hex digits each make 32 characters, plus one for the ending
    // zero.
    char buffer[33];
    std::snprintf(buffer, sizeof(buffer), "%08x%08x%08x%08x", device(), device(), device(),
                  device());
    id = buffer;
  } while (entry->Objects.Contains(id));
  auto dictionary = NewDictionary(storageCapsuleID);
  dictionary->SaveValue(STORAGE_REFERENCE_TYPE_STRING_KEY, referenceType);
  // Held in memory until a flush; a reread of the capsule before that drops it.
  entry->Objects.Set(id, dictionary);
  return EditableRefValue{id, referenceType, dictionary, true};
}

StorageEnvironment StorageGlobals::GameEnvironment(const sumfire::engine::DataFolder& data) {
  StorageEnvironment environment;
  environment.Files = DataFolderFileSystem::ForRoot(data.Root());
  return environment;
}

void StorageGlobals::PrefetchSave(const sumfire::engine::DataFolder& data,
                                  const std::string& capsuleID,
                                  std::function<void(const SaveData&)> prepare) {
  // The ID goes straight into a path here, without the checks UpdateStorage makes.
  if (!Storage::IsValidCapsuleID(capsuleID)) return;
  // The writer finds records by file system object and path, so both have to match what the
  // storage uses later: the same object, and the same text GetPathToStorageCapsule builds.
  SaveWriter::Instance().Prefetch(
      DataFolderFileSystem::ForRoot(data.Root()),
      std::string(STORAGE_LOCATION) + capsuleID + "." + Storage::SAVE_FILE_EXTENSION,
      STORAGE_ENCODING, std::move(prepare));
}

std::unique_ptr<Storage> StorageGlobals::CreateStorage(Storage::CapsuleList capsules,
                                                       StorageEnvironment environment) {
  return std::make_unique<Storage>(STORAGE_LOCATION, STORAGE_ENCODING, std::move(capsules),
                                   std::move(environment));
}

}  // namespace Orlo::SaveLoadSystem
