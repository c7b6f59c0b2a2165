#pragma once
// The fixed registry of saveable classes: one type tag per class, read back to the same class.
// A save file can only make the storage create classes that were registered here.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "saveload/saveable.hpp"

namespace Orlo::SaveLoadSystem {

struct SaveableTypeInfo {
  std::string Tag;
  std::type_index Type;
  // ISaveableLoad classes are created empty, announced, then loaded; the others are created
  // with their loader constructor.
  bool IsLoadable = false;
  std::function<std::shared_ptr<ISaveable>()> CreateEmpty;
  std::function<std::shared_ptr<ISaveable>(IStorageLoader&)> CreateFromLoader;
};

class SaveableTypes {
 public:
  // Registers T under the tag. Registering the same pair again does nothing; a tag or a class
  // already registered with another partner throws std::logic_error.
  template <typename T>
  static void Register(std::string tag) {
    static_assert(std::is_base_of_v<ISaveable, T>, "only saveable classes have type tags");
    SaveableTypeInfo info{std::move(tag), std::type_index(typeid(T)), false, nullptr, nullptr};
    if constexpr (std::is_base_of_v<ISaveableLoad, T>) {
      static_assert(std::is_default_constructible_v<T>,
                    "ISaveableLoad classes need a constructor without arguments");
      info.IsLoadable = true;
      info.CreateEmpty = [] { return std::static_pointer_cast<ISaveable>(std::make_shared<T>()); };
    } else {
      static_assert(std::is_constructible_v<T, IStorageLoader&>,
                    "ISaveable classes need a constructor taking an IStorageLoader");
      info.CreateFromLoader = [](IStorageLoader& loader) {
        return std::static_pointer_cast<ISaveable>(std::make_shared<T>(loader));
      };
    }
    Add(std::move(info));
  }

  static const SaveableTypeInfo* FindByTag(std::string_view tag);
  static const SaveableTypeInfo* FindByType(std::type_index type);
  static const SaveableTypeInfo* FindFor(const ISaveable& object) {
    return FindByType(std::type_index(typeid(object)));
  }

 private:
  static void Add(SaveableTypeInfo info);
};

}  // namespace Orlo::SaveLoadSystem
