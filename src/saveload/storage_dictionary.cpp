/*
 * Keeps the two keyed tables of a stored object: text with a type tag for plain values, and
 * identifier text for references to other saveable objects. Value calls work on their table alone,
 * while turning objects into identifiers and back goes through the handler of the running load or
 * save pass, reached over the link to the storage. When loading, the stored identifiers are handed
 * to that handler and the objects arrive through a callback, at once or later. The editing methods
 * change entries directly and need no running pass.
 */
#include "saveload/storage_dictionary.hpp"

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "saveload/saveable_reference_id_handler.hpp"

namespace Orlo::SaveLoadSystem {
using Internal::SaveableValueSection;
using Internal::SaveDataItem;
using sumfire::engine::Format;

std::vector<SaveDataItem> ValueStorageDictionary::GetValueDataItems() const {
  std::vector<SaveDataItem> items;
  items.reserve(_keyToNormalValue.size());
  for (const auto& [key, section] : _keyToNormalValue) items.emplace_back(key, section);
  return items;
}

// Merges into what is already held: nothing is cleared first, and of two items with the same key
// the later one wins without the warning StoreValueSection gives.
void ValueStorageDictionary::AddValueDataItems(const std::vector<SaveDataItem>& items) {
  for (const auto& item : items) _keyToNormalValue.Set(item.SectionKey, item.ValueSection);
}

void ValueStorageDictionary::StoreValueSection(const std::string& key,
                                               SaveableValueSection section) {
  // A repeated key is reported but not refused: storing 5 and then 7 under one key logs a warning
  // and leaves 7.
  if (_keyToNormalValue.Contains(key))
    sumfire::engine::Log::Warning(
        Format("Key {0} was already saved in this object; the later value replaces it", key));
  _keyToNormalValue.Set(key, std::move(section));
}

const SaveableValueSection* ValueStorageDictionary::FindValueSection(const std::string& key) const {
  return _keyToNormalValue.Find(key);
}

void ValueStorageDictionary::SetValueSection(const std::string& key, SaveableValueSection section) {
  _keyToNormalValue.Set(key, std::move(section));
}

std::optional<SaveableValueSection> ValueStorageDictionary::GetValue(const std::string& key) const {
  const SaveableValueSection* section = _keyToNormalValue.Find(key);
  if (!section) return std::nullopt;
  return *section;
}

void ValueStorageDictionary::RemoveValue(const std::string& key) {
  _keyToNormalValue.Erase(key);
}

void ValueStorageDictionary::RelocateValue(const std::string& currentKey,
                                           const std::string& newKey) {
  const SaveableValueSection* section = _keyToNormalValue.Find(currentKey);
  if (!section || currentKey == newKey) return;
  // The section is copied out first because the pointer refers to the entry that Erase removes. A
  // section already held under newKey is replaced without a warning.
  SaveableValueSection moved = *section;
  _keyToNormalValue.Erase(currentKey);
  _keyToNormalValue.Set(newKey, std::move(moved));
}

// ---- references ---------------------------------------------------------------------------

SaveableReferenceIdHandler& StorageDictionary::Handler() const {
  // Either the storage is gone and its link cut, or no pass is running; both end in the same
  // exception, so a returned handler is usable.
  IStorageAccess* access = _storageAccess ? _storageAccess->Access : nullptr;
  SaveableReferenceIdHandler* handler = access ? access->ActiveRefHandler() : nullptr;
  if (!handler) throw StorageError("References can only be saved or loaded during a storage pass!");
  return *handler;
}

std::optional<std::string> StorageDictionary::GetRefID(const std::string& key) const {
  const std::string* text = _keyToReferenceID.Find(key);
  if (!text) return std::nullopt;
  return *text;
}

std::vector<SaveDataItem> StorageDictionary::GetReferenceDataItems() const {
  std::vector<SaveDataItem> items;
  items.reserve(_keyToReferenceID.size());
  // References are exported with the string tag so that they fit the same item type as values;
  // AddReferenceDataItems takes back the text and ignores the tag.
  const std::string tag = Internal::Utils::ValueTraits<std::string>::Tag();
  for (const auto& [key, text] : _keyToReferenceID)
    items.emplace_back(key, SaveableValueSection{text, tag});
  return items;
}

void StorageDictionary::AddReferenceDataItems(const std::vector<SaveDataItem>& items) {
  for (const auto& item : items)
    _keyToReferenceID.Set(item.SectionKey, item.ValueSection.ValueString);
}

void StorageDictionary::StoreReferenceText(const std::string& key, std::string text) {
  if (_keyToReferenceID.Contains(key))
    sumfire::engine::Log::Warning(
        Format("Key {0} was already saved in this object; the later reference replaces it", key));
  _keyToReferenceID.Set(key, std::move(text));
}

void StorageDictionary::StoreReference(const std::string& key, std::shared_ptr<ISaveable> value,
                                       bool allowNull) {
  // A null leaves the table as it was, even an earlier entry under this key, and needs no running
  // pass. allowNull just decides whether an error is logged.
  if (!value) {
    if (!allowNull)
      sumfire::engine::Log::Error(Format("Cannot add {0} due to the value being `null`", key));
    return;
  }
  std::string id = Handler().GetIdForReference(value);
  StoreReferenceText(key, std::move(id));
}

void StorageDictionary::StoreReferences(const std::string& key,
                                        const std::vector<std::shared_ptr<ISaveable>>& values,
                                        bool /*allowNull*/) {
  // Nulls are skipped, so identifiers "a" and "b" with a null between them become "a,b". An empty
  // list is still stored, as an empty text, which keeps it distinct from a missing key.
  std::string text;
  for (const auto& value : values) {
    if (!value) continue;
    if (!text.empty()) text += ',';
    text += Handler().GetIdForReference(value);
  }
  StoreReferenceText(key, std::move(text));
}

bool StorageDictionary::RequestReference(const std::string& key,
                                         std::function<void(std::shared_ptr<ISaveable>)> callback) {
  const std::string* stored = _keyToReferenceID.Find(key);
  if (!stored || stored->empty()) {
    callback(nullptr);
    return false;
  }
  std::string id = *stored;
  // Keeps this dictionary alive until the pass answers (it may be a stand-in made for an
  // object missing from the file).
  std::shared_ptr<StorageDictionary> keepAlive = weak_from_this().lock();
  StorageDictionary* self = this;
  Handler().GetReferenceFromID(id, [keepAlive, self, key, id, callback = std::move(callback)](
                                       bool, std::shared_ptr<ISaveable> object) {
    // The entry is looked up again when the answer comes: if the key was removed or now holds
    // another identifier, the callback gets null instead of an outdated object.
    const std::string* now = self->_keyToReferenceID.Find(key);
    callback(now && *now == id ? std::move(object) : nullptr);
  });
  return true;
}

bool StorageDictionary::RequestReferences(
    const std::string& key, std::function<void(std::vector<std::shared_ptr<ISaveable>>)> callback) {
  const std::string* stored = _keyToReferenceID.Find(key);
  if (!stored) {
    callback({});
    return false;
  }
  std::vector<std::string> ids;
  std::size_t start = 0;
  const std::string& text = *stored;
  // Splits at commas and drops empty pieces. For "a,,b" (size 4), start goes 0, 2, 3, 5 and yields
  // "a" and "b". Without the clamp to text.size(), the last piece, which has no comma after it,
  // would break the advance of start.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) ids.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // An existing key without identifiers counts as found, so this returns true, whereas
  // RequestReference returns false for an empty text.
  if (ids.empty()) {
    callback({});
    return true;
  }
  // The lambda does not use this pointer itself, but the callback built by LoadRefs holds a raw
  // pointer to this dictionary for ReportWrongClass, so the dictionary has to live until the
  // answer.
  std::shared_ptr<StorageDictionary> keepAlive = weak_from_this().lock();
  Handler().GetReferencesFromID(
      key, ids,
      [keepAlive, callback = std::move(callback)](std::vector<std::shared_ptr<ISaveable>> objects) {
        callback(std::move(objects));
      });
  return true;
}

void StorageDictionary::ReportWrongClass() {
  IStorageAccess* access = _storageAccess ? _storageAccess->Access : nullptr;
  if (SaveableReferenceIdHandler* handler = access ? access->ActiveRefHandler() : nullptr)
    handler->NoteUnloadable();
}

// ---- editing ------------------------------------------------------------------------------

EditableRefValue StorageDictionary::GetValueRef(const std::string& key) {
  IStorageAccess* access = _storageAccess ? _storageAccess->Access : nullptr;
  const std::string* id = _keyToReferenceID.Find(key);
  // The default result has IsValidRefValue false, which tells the caller that there is no storage
  // or no such key.
  if (!access || !id) return {};
  return access->GetEditableRefValue(ParentStorageCapsuleID(), *id);
}

void StorageDictionary::RemoveValueRef(const std::string& key) {
  _keyToReferenceID.Erase(key);
}

void StorageDictionary::SetValueRef(const std::string& key, const EditableRefValue& refValue) {
  _keyToReferenceID.Set(key, refValue.ReferenceID);
}

void StorageDictionary::RelocateValueRef(const std::string& currentKey, const std::string& newKey) {
  const std::string* id = _keyToReferenceID.Find(currentKey);
  if (!id || currentKey == newKey) return;
  std::string moved = *id;
  _keyToReferenceID.Erase(currentKey);
  _keyToReferenceID.Set(newKey, std::move(moved));
}

EditableRefValue StorageDictionary::RegisterNewRefInCapsule(const std::string& referenceType) {
  IStorageAccess* access = _storageAccess ? _storageAccess->Access : nullptr;
  if (!access) return {};
  return access->RegisterNewRefInCapsule(ParentStorageCapsuleID(), referenceType);
}

}  // namespace Orlo::SaveLoadSystem
