#pragma once
// The registry of settings objects: one instance per settings class for the whole run,
// created with its default constructor on first request, and the content folder the run's
// tables load from (the settings tables, the data assets, the formula files and the
// languages), handed by the owner of the run: the game's start hands its application's, a
// tool or a test the folder it works on.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/resources.hpp"
#include "framework/core/type.hpp"

namespace sumfire {

class ISettings : public Object {
 public:
  ~ISettings() override = default;
  virtual void Reset() = 0;
};

class SessionSettings {
 public:
  // The one instance of T. Shared ownership: a holder keeps a usable object even after
  // Clear() makes the registry forget it (the next Request creates a new one).
  template <typename T>
  static std::shared_ptr<T> Request() {
    static_assert(std::is_base_of_v<ISettings, T>, "settings classes implement ISettings");
    static_assert(std::is_default_constructible_v<T>,
                  "settings classes need a default constructor");
    auto& map = Instances();
    auto it = map.find(std::type_index(typeid(T)));
    if (it != map.end()) return std::static_pointer_cast<T>(it->second);
    auto created = std::make_shared<T>();
    map.emplace(std::type_index(typeid(T)), created);
    return created;
  }

  // The one instance of the class named by a run-time descriptor. Throws std::logic_error
  // when the class is not a settings class or has no default constructor.
  static std::shared_ptr<ISettings> Request(Type type) {
    auto& map = Instances();
    auto it = map.find(type.Index());
    if (it != map.end()) return it->second;
    std::shared_ptr<ISettings> created = type.CreateAs<ISettings>();
    if (!created) {
      throw std::logic_error(type.Name() + " is not a settings class with a default constructor");
    }
    map.emplace(type.Index(), created);
    return created;
  }
  static void Reset(Type type) { Reset(type.Index()); }

  // Resets the stored instance of T, if there is one.
  template <typename T>
  static void Reset() {
    Reset(std::type_index(typeid(T)));
  }
  static void Reset(std::type_index type) {
    auto& map = Instances();
    auto it = map.find(type);
    if (it != map.end()) it->second->Reset();
  }
  // Resets every stored instance.
  static void Reset() {
    for (auto& [type, settings] : Instances()) settings->Reset();
  }
  // Forgets every instance, resetting them first when asked.
  static void Clear(bool resetBeforeClear) {
    if (resetBeforeClear) Reset();
    Instances().clear();
  }
  static bool Has(std::type_index type) { return Instances().count(type) != 0; }

  // The tables load from `content` from now on (instances already made keep what they
  // loaded until they are reset).
  static void UseContent(std::shared_ptr<const engine::Resources> content) {
    ContentSlot() = std::move(content);
  }
  // The content handed last; the build's content folder until one is handed.
  static std::shared_ptr<const engine::Resources> SharedContent() {
    auto& slot = ContentSlot();
    if (!slot) slot = std::make_shared<engine::Resources>(engine::Resources::DefaultRoot());
    return slot;
  }
  static const engine::Resources& Content() { return *SharedContent(); }

 private:
  static std::shared_ptr<const engine::Resources>& ContentSlot() {
    static std::shared_ptr<const engine::Resources> content;
    return content;
  }
  static std::map<std::type_index, std::shared_ptr<ISettings>>& Instances() {
    static std::map<std::type_index, std::shared_ptr<ISettings>> instances;
    return instances;
  }
};

}  // namespace sumfire
