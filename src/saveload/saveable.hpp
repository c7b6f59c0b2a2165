#pragma once
// The saveable object interfaces. A saveable object never sees the save file: it puts named
// values and references into an IStorageSaver when saving and takes them out of an
// IStorageLoader when loading.
//
// A saveable class either derives from ISaveableLoad and has a constructor without arguments
// (the storage creates it, announces it, then calls Load), or derives from ISaveable only and
// has a constructor taking an IStorageLoader& in which it loads itself. Every class stored by
// reference is registered with a fixed type tag (SaveableTypes, saveable_types.hpp).

#include <string>

namespace Orlo::SaveLoadSystem {

class IStorageSaver;
class IStorageLoader;

class ISaveable {
 public:
  virtual ~ISaveable() = default;
  virtual void Save(IStorageSaver& saver) = 0;
  // Called once per loaded object after the whole capsule has loaded, parents first.
  virtual void LoadingCompleted() = 0;
};

class ISaveableLoad : public ISaveable {
 public:
  virtual void Load(IStorageLoader& loader) = 0;
};

// The root object of a capsule; its identifier names the capsule's file.
class IStorageCapsule : public ISaveableLoad {
 public:
  virtual std::string ID() const = 0;
};

}  // namespace Orlo::SaveLoadSystem
