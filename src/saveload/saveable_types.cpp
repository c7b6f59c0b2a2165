/*
 * Keeps the process-wide table between type tags and saveable classes, for lookup in both
 * directions. Add fills two maps that mirror each other; FindByType goes through the tag to reach
 * the one stored description.
 */
#include "saveload/saveable_types.hpp"

#include <map>
#include <stdexcept>

namespace Orlo::SaveLoadSystem {
namespace {
struct Registry {
  std::map<std::string, SaveableTypeInfo, std::less<>> byTag;
  std::map<std::type_index, std::string> tagOfType;
};
// Built on first use, so registering from another file's static initialisers works.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

void SaveableTypes::Add(SaveableTypeInfo info) {
  auto& registry = TheRegistry();
  auto byTag = registry.byTag.find(info.Tag);
  auto byType = registry.tagOfType.find(info.Type);
  // All checks come before the first insert, so a throw leaves both maps as they were.
  if (byTag != registry.byTag.end() && byTag->second.Type == info.Type) return;
  if (byTag != registry.byTag.end())
    throw std::logic_error("Type tag " + info.Tag + " is already registered for another class!");
  if (byType != registry.tagOfType.end())
    throw std::logic_error("Class already registered with the type tag " + byType->second + "!");
  registry.tagOfType.emplace(info.Type, info.Tag);
  // Copied because info is moved from in the same call.
  std::string tag = info.Tag;
  registry.byTag.emplace(std::move(tag), std::move(info));
}

const SaveableTypeInfo* SaveableTypes::FindByTag(std::string_view tag) {
  auto& registry = TheRegistry();
  auto it = registry.byTag.find(tag);
  return it == registry.byTag.end() ? nullptr : &it->second;
}

const SaveableTypeInfo* SaveableTypes::FindByType(std::type_index type) {
  auto& registry = TheRegistry();
  auto it = registry.tagOfType.find(type);
  return it == registry.tagOfType.end() ? nullptr : FindByTag(it->second);
}

}  // namespace Orlo::SaveLoadSystem
