#pragma once
// The interfaces through which saveable objects store and read their entries, and the storage
// access and editing interfaces.
//
// Values (texts, numbers, booleans, records, lists and maps of those) are copied into the file;
// references to other saveable objects are stored by identifier and resolved to live objects
// when loading. The typed operations are templates over a few virtual primitives that the
// storage dictionary implements.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "saveload/internal/save_data.hpp"
#include "saveload/internal/utils/value_parser.hpp"
#include "saveload/saveable.hpp"
#include "saveload/saveable_types.hpp"

namespace Orlo::SaveLoadSystem {

class SaveableReferenceIdHandler;
class IStorageDictionaryEditor;

// A rule of the save library was broken, or a save or write failed.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename T>
using StorageLoadHandler = std::function<void(std::shared_ptr<T> instance)>;
template <typename T>
using StorageLoadMultipleHandler = std::function<void(std::vector<std::shared_ptr<T>> instance)>;

// A stored object of a capsule, for editing tools.
struct EditableRefValue {
  std::string ReferenceID;
  std::string ReferenceType;  // the type tag of the stored object
  std::shared_ptr<IStorageDictionaryEditor> Storage;
  bool IsValidRefValue = false;
};

struct SavedRefStorage {
  std::string ReferenceID;
  const SaveableTypeInfo* ReferenceType = nullptr;  // none when the tag names no known class
  std::string ReferenceTypeTag;
  std::shared_ptr<IStorageDictionaryEditor> Storage;
};

struct ReadStorageResult {
  std::string CapsuleID;
  std::shared_ptr<IStorageDictionaryEditor> CapsuleStorage;
  std::vector<SavedRefStorage> SavedRefsStorage;
};

class IEditableStorage {
 public:
  virtual ~IEditableStorage() = default;
  virtual EditableRefValue GetEditableRefValue(const std::string& storageCapsuleID,
                                               const std::string& key) = 0;
  virtual EditableRefValue RegisterNewRefInCapsule(const std::string& storageCapsuleID,
                                                   const std::string& referenceType) = 0;
  virtual bool TryRead(const std::string& storageCapsuleID,
                       ReadStorageResult& readStorageResult) = 0;
  virtual std::vector<ReadStorageResult> Read(
      const std::vector<std::string>& storageCapsuleIDs) = 0;
};

class IStorageAccess : public IEditableStorage {
 public:
  // The handler of the load or save pass under way; none between passes.
  virtual SaveableReferenceIdHandler* ActiveRefHandler() = 0;
};

namespace Internal {
template <typename T>
std::string DescribeValue(const T& value) {
  if constexpr (requires(std::ostream & os, const T& v) { os << v; }) {
    std::ostringstream out;
    out << value;
    return out.str();
  } else {
    return typeid(T).name();
  }
}
}  // namespace Internal

// ---- values -------------------------------------------------------------------------------

class IStorageValueSaver {
 public:
  virtual ~IStorageValueSaver() = default;

  template <typename T>
  void SaveValue(const std::string& key, const T& value) {
    using namespace Internal::Utils;
    if constexpr (IsSaveableType<T>) {
      throw StorageError(
          "It is forbidden use this method to save an `ISaveable`! Use `SaveRef` instead!");
    } else if constexpr (!IsValueType<T>) {
      throw StorageError(sumfire::engine::Format(
          "Can't save value `{0}` under key `{1}` for it is not of a value or primitive type!",
          Internal::DescribeValue(value), key));
    } else {
      StoreValueSection(key, PrimitiveToValueParserUtility::ToSection(value));
    }
  }
  void SaveValue(const std::string& key, const char* value) {
    SaveValue(key, std::string(value ? value : ""));
  }

  template <typename T>
  void SaveValues(const std::string& key, const std::vector<T>& values) {
    using namespace Internal::Utils;
    if constexpr (IsSaveableType<T>) {
      throw StorageError(
          "It is forbidden use this method to save an `ISaveable`! Use `SaveRefs` instead!");
    } else if constexpr (!IsValueType<T>) {
      throw StorageError(
          sumfire::engine::Format("Can't save list of values under key `{1}` for they are not of a "
                                  "value or primitive type!",
                                  "", key));
    } else {
      StoreValueSection(key,
                        PrimitiveToValueParserUtility::ToSection(SaveableArray<T>::From(values)));
    }
  }

  template <typename T>
  void SaveStruct(const std::string& key, const T& value) {
    SaveValue(key, value);
  }
  template <typename T>
  void SaveStructs(const std::string& key, const std::vector<T>& values) {
    SaveValues(key, values);
  }

  template <typename K, typename V>
  void SaveDict(const std::string& key, const InsertionOrderedMap<K, V>& value) {
    SaveDictImpl<K, V>(key, value);
  }
  template <typename K, typename V>
  void SaveDict(const std::string& key, const std::map<K, V>& value) {
    SaveDictImpl<K, V>(key, value);
  }
  // Stores a value whose text form and tag the caller built with
  // PrimitiveToValueParserUtility::ToSection (a caller that keeps the text).
  void SaveBuiltValue(const std::string& key, Internal::SaveableValueSection section) {
    StoreValueSection(key, std::move(section));
  }

 protected:
  virtual void StoreValueSection(const std::string& key,
                                 Internal::SaveableValueSection section) = 0;

 private:
  template <typename K, typename V, typename Map>
  void SaveDictImpl(const std::string& key, const Map& value) {
    using namespace Internal::Utils;
    if constexpr (IsSaveableType<K> || IsSaveableType<V>) {
      throw StorageError("It is forbidden to save a dictionary containing an `ISaveable`!");
    } else {
      static_assert(IsValueType<K> && IsValueType<V>, "map keys and values must be values");
      StoreValueSection(key,
                        PrimitiveToValueParserUtility::ToSection(SaveableDict<K, V>::From(value)));
    }
  }
};

class IStorageValueLoader {
 public:
  virtual ~IStorageValueLoader() = default;

  // True and the value when the key holds a value of T's type tag that parses; otherwise
  // false and T's default (a text that does not parse is logged as a warning).
  template <typename T>
  bool LoadValue(const std::string& key, T& value) {
    using namespace Internal::Utils;
    if constexpr (IsSaveableType<T>) {
      throw StorageError(
          "It is forbidden use this method to load an `ISaveable`! Use `LoadRef` instead!");
    } else {
      static_assert(IsValueType<T>, "only values can be loaded with LoadValue");
      value = T{};
      const Internal::SaveableValueSection* section = FindValueSection(key);
      if (!section || section->ValueType != ValueTraits<T>::Tag()) return false;
      T parsed{};
      if (!PrimitiveToValueParserUtility::FromJSON(section->ValueString, parsed)) {
        sumfire::engine::Log::Warning(sumfire::engine::Format(
            "Stored value under key {0} does not read as {1}; the default is used", key,
            section->ValueType));
        return false;
      }
      value = std::move(parsed);
      return true;
    }
  }
  template <typename T>
  T LoadValue(const std::string& key) {
    T value{};
    LoadValue(key, value);
    return value;
  }

  // The stored list; none (and false) when missing.
  template <typename T>
  bool LoadValues(const std::string& key, std::optional<std::vector<T>>& values) {
    using namespace Internal::Utils;
    if constexpr (IsSaveableType<T>) {
      throw StorageError(
          "It is forbidden use this method to load an `ISaveable`! Use `LoadRefs` instead!");
    } else {
      values.reset();
      SaveableArray<T> array;
      if (!LoadValue(key, array)) return false;
      values = SaveableArray<T>::To(array);
      return true;
    }
  }
  template <typename T>
  std::optional<std::vector<T>> LoadValues(const std::string& key) {
    std::optional<std::vector<T>> values;
    LoadValues(key, values);
    return values;
  }

  template <typename T>
  bool LoadStruct(const std::string& key, T& value) {
    return LoadValue(key, value);
  }
  template <typename T>
  T LoadStruct(const std::string& key) {
    return LoadValue<T>(key);
  }
  template <typename T>
  bool LoadStructs(const std::string& key, std::optional<std::vector<T>>& values) {
    return LoadValues(key, values);
  }
  template <typename T>
  std::optional<std::vector<T>> LoadStructs(const std::string& key) {
    return LoadValues<T>(key);
  }

  // The stored map, in its stored order; none (and false) when missing.
  template <typename K, typename V>
  bool LoadDict(const std::string& key, std::optional<InsertionOrderedMap<K, V>>& value) {
    using namespace Internal::Utils;
    if constexpr (IsSaveableType<K> || IsSaveableType<V>) {
      throw StorageError("It is forbidden to load a dictionary containing an `ISaveable`!");
    } else {
      value.reset();
      SaveableDict<K, V> dict;
      if (!LoadValue(key, dict)) return false;
      value = SaveableDict<K, V>::To(dict);
      return true;
    }
  }
  template <typename K, typename V>
  std::optional<InsertionOrderedMap<K, V>> LoadDict(const std::string& key) {
    std::optional<InsertionOrderedMap<K, V>> value;
    LoadDict(key, value);
    return value;
  }
  // The stored text form and tag under the key, none when missing (a caller that parses it
  // itself); valid until the dictionary changes.
  const Internal::SaveableValueSection* StoredValue(const std::string& key) const {
    return FindValueSection(key);
  }

 protected:
  virtual const Internal::SaveableValueSection* FindValueSection(const std::string& key) const = 0;
};

// ---- references ---------------------------------------------------------------------------

class IStorageReferenceSaver {
 public:
  virtual ~IStorageReferenceSaver() = default;

  // Stores the object's identifier under the key (the storage saves the object itself).
  template <typename T>
  void SaveRef(const std::string& key, const std::shared_ptr<T>& value, bool allowNull) {
    static_assert(std::is_base_of_v<ISaveable, T>, "only saveable objects are references");
    StoreReference(key, std::static_pointer_cast<ISaveable>(value), allowNull);
  }
  // Entries that are none are dropped.
  template <typename T>
  void SaveRefs(const std::string& key, const std::vector<std::shared_ptr<T>>& values,
                bool allowNull) {
    static_assert(std::is_base_of_v<ISaveable, T>, "only saveable objects are references");
    std::vector<std::shared_ptr<ISaveable>> objects;
    objects.reserve(values.size());
    for (const auto& value : values)
      if (value) objects.push_back(std::static_pointer_cast<ISaveable>(value));
    StoreReferences(key, objects, allowNull);
  }

 protected:
  virtual void StoreReference(const std::string& key, std::shared_ptr<ISaveable> value,
                              bool allowNull) = 0;
  virtual void StoreReferences(const std::string& key,
                               const std::vector<std::shared_ptr<ISaveable>>& values,
                               bool allowNull) = 0;
};

class IStorageReferenceLoader {
 public:
  virtual ~IStorageReferenceLoader() = default;

  // False (and callback(none) at once) when the key holds no identifier. Otherwise true; the
  // callback receives the object when it is ready, or none when it cannot be loaded or is not
  // a T. It usually runs before LoadRef returns, at the latest by the end of the load pass.
  template <typename T>
  bool LoadRef(const std::string& key, StorageLoadHandler<T> refAvailableCallback) {
    static_assert(std::is_base_of_v<ISaveable, T>, "only saveable objects are references");
    return RequestReference(
        key, [this, callback = std::move(refAvailableCallback)](std::shared_ptr<ISaveable> object) {
          std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object);
          if (object && !typed) ReportWrongClass();
          if (callback) callback(std::move(typed));
        });
  }
  // False (and an empty list at once) when the key is missing. The callback receives the
  // objects in the order they became ready, none for those that could not be loaded.
  template <typename T>
  bool LoadRefs(const std::string& key, StorageLoadMultipleHandler<T> refsAvailableCallback) {
    static_assert(std::is_base_of_v<ISaveable, T>, "only saveable objects are references");
    return RequestReferences(key, [this, callback = std::move(refsAvailableCallback)](
                                      std::vector<std::shared_ptr<ISaveable>> objects) {
      std::vector<std::shared_ptr<T>> typed;
      typed.reserve(objects.size());
      for (auto& object : objects) {
        typed.push_back(std::dynamic_pointer_cast<T>(object));
        if (object && !typed.back()) ReportWrongClass();
      }
      if (callback) callback(std::move(typed));
    });
  }

 protected:
  virtual bool RequestReference(const std::string& key,
                                std::function<void(std::shared_ptr<ISaveable>)> callback) = 0;
  virtual bool RequestReferences(
      const std::string& key,
      std::function<void(std::vector<std::shared_ptr<ISaveable>>)> callback) = 0;
  // A loaded object was not of the class its holder asked for.
  virtual void ReportWrongClass() = 0;
};

class IStorageSaver : public virtual IStorageValueSaver, public virtual IStorageReferenceSaver {};
class IStorageLoader : public virtual IStorageValueLoader,
                       public virtual IStorageReferenceLoader {};

// ---- editing ------------------------------------------------------------------------------

class IValueStorageDictionaryEditor {
 public:
  virtual ~IValueStorageDictionaryEditor() = default;
  template <typename T>
  void SetValue(const std::string& key, const T& value) {
    static_assert(!Internal::Utils::IsSaveableType<T>, "saveable objects are references");
    SetValueSection(key, Internal::Utils::PrimitiveToValueParserUtility::ToSection(value));
  }
  // Sets or replaces the stored text and tag.
  virtual void SetValueSection(const std::string& key, Internal::SaveableValueSection section) = 0;
  virtual std::optional<Internal::SaveableValueSection> GetValue(const std::string& key) const = 0;
  virtual void RemoveValue(const std::string& key) = 0;
  virtual void RelocateValue(const std::string& currentKey, const std::string& newKey) = 0;
};

class IReferenceStorageDictionaryEditor {
 public:
  virtual ~IReferenceStorageDictionaryEditor() = default;
  virtual EditableRefValue GetValueRef(const std::string& key) = 0;
  virtual void RemoveValueRef(const std::string& key) = 0;
  virtual void SetValueRef(const std::string& key, const EditableRefValue& refValue) = 0;
  virtual void RelocateValueRef(const std::string& currentKey, const std::string& newKey) = 0;
  virtual EditableRefValue RegisterNewRefInCapsule(const std::string& referenceType) = 0;
};

class IStorageDictionaryEditor : public virtual IValueStorageDictionaryEditor,
                                 public virtual IReferenceStorageDictionaryEditor {};

}  // namespace Orlo::SaveLoadSystem
