#pragma once
// A stored value: its text form and its type tag.

#include <string>

namespace Orlo::SaveLoadSystem::Internal {

struct SaveableValueSection {
  std::string ValueString;
  std::string ValueType;
  bool operator==(const SaveableValueSection&) const = default;
};

}  // namespace Orlo::SaveLoadSystem::Internal
