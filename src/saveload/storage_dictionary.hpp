/*
 * Declares the in-memory form of a stored object in two layers: a base that holds plain values,
 * and a final class that adds references and the link to the owning storage. Saveable objects
 * reach both through the typed templates of the storage interfaces, which end in the protected
 * overrides here, while editing tools use the public ones. The two tables are independent, so the
 * same key may appear in each.
 */
#pragma once
// One stored object of a capsule: its values by key and its reference identifiers by key, in
// the order the keys were added.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "saveload/internal/save_data.hpp"
#include "saveload/internal/utils/insertion_ordered_map.hpp"
#include "saveload/storage_interfaces.hpp"

namespace Orlo::SaveLoadSystem {

// The storage a dictionary belongs to; cut when the storage is destroyed, so a dictionary that
// outlives its storage refuses reference work instead of reaching a freed object.
struct StorageLink {
  // Dictionaries hold this link by shared pointer, so setting this one field to null reaches each
  // holder at once. Code that uses it has to test for null every time.
  IStorageAccess* Access = nullptr;
};

// The interfaces are virtual bases because StorageDictionary inherits the value saver, loader and
// editor a second time through its other bases. Sharing one subobject lets the overrides written
// here serve those paths too.
class ValueStorageDictionary : public virtual IStorageValueSaver,
                               public virtual IStorageValueLoader,
                               public virtual IValueStorageDictionaryEditor {
 public:
  explicit ValueStorageDictionary(std::string parentStorageCapsuleID)
      : _parentStorageCapsuleID(std::move(parentStorageCapsuleID)) {}

  const std::string& ParentStorageCapsuleID() const { return _parentStorageCapsuleID; }
  bool HasValue(const std::string& key) const { return _keyToNormalValue.Contains(key); }
  std::size_t ValueCount() const { return _keyToNormalValue.size(); }
  std::vector<Internal::SaveDataItem> GetValueDataItems() const;
  void AddValueDataItems(const std::vector<Internal::SaveDataItem>& items);

  // Replaces silently, as an edit is expected to; StoreValueSection is the saving counterpart that
  // warns about a repeated key.
  void SetValueSection(const std::string& key, Internal::SaveableValueSection section) override;
  std::optional<Internal::SaveableValueSection> GetValue(const std::string& key) const override;
  void RemoveValue(const std::string& key) override;
  void RelocateValue(const std::string& currentKey, const std::string& newKey) override;

 protected:
  void StoreValueSection(const std::string& key, Internal::SaveableValueSection section) override;
  // Points into the table, or is null when the key is missing; it must not be kept across a
  // change, whereas GetValue returns a copy.
  const Internal::SaveableValueSection* FindValueSection(const std::string& key) const override;

 private:
  std::string _parentStorageCapsuleID;
  InsertionOrderedMap<std::string, Internal::SaveableValueSection> _keyToNormalValue;
};

// Instances should be owned by a shared pointer: reference requests take a share through
// weak_from_this to stay alive until their callback runs.
class StorageDictionary final : public ValueStorageDictionary,
                                public IStorageSaver,
                                public IStorageLoader,
                                public IStorageDictionaryEditor,
                                public std::enable_shared_from_this<StorageDictionary> {
 public:
  StorageDictionary(std::string parentStorageCapsuleID, std::shared_ptr<StorageLink> storageAccess)
      : ValueStorageDictionary(std::move(parentStorageCapsuleID)),
        _storageAccess(std::move(storageAccess)) {}

  // The stored reference text (one identifier, or several joined with ","), none when missing.
  std::optional<std::string> GetRefID(const std::string& key) const;
  std::vector<Internal::SaveDataItem> GetReferenceDataItems() const;
  void AddReferenceDataItems(const std::vector<Internal::SaveDataItem>& items);
  // Counts keys, not identifiers: a list stored as "a,b,c" under one key adds 1.
  std::size_t ReferenceCount() const { return _keyToReferenceID.size(); }

  EditableRefValue GetValueRef(const std::string& key) override;
  void RemoveValueRef(const std::string& key) override;
  void SetValueRef(const std::string& key, const EditableRefValue& refValue) override;
  void RelocateValueRef(const std::string& currentKey, const std::string& newKey) override;
  EditableRefValue RegisterNewRefInCapsule(const std::string& referenceType) override;

 protected:
  void StoreReference(const std::string& key, std::shared_ptr<ISaveable> value,
                      bool allowNull) override;
  void StoreReferences(const std::string& key,
                       const std::vector<std::shared_ptr<ISaveable>>& values,
                       bool allowNull) override;
  bool RequestReference(const std::string& key,
                        std::function<void(std::shared_ptr<ISaveable>)> callback) override;
  bool RequestReferences(
      const std::string& key,
      std::function<void(std::vector<std::shared_ptr<ISaveable>>)> callback) override;
  void ReportWrongClass() override;

 private:
  SaveableReferenceIdHandler& Handler() const;
  void StoreReferenceText(const std::string& key, std::string text);

  // A comma separates identifiers, so an identifier containing one would be read back by
  // RequestReferences as two.
  InsertionOrderedMap<std::string, std::string> _keyToReferenceID;
  std::shared_ptr<StorageLink> _storageAccess;
};

}  // namespace Orlo::SaveLoadSystem
