#pragma once
// Readable, namespace-qualified class names ("sumfire::gameplay::SpawnEnemiesEvent") for
// identifiers and log lines.

#include <string>
#include <typeinfo>

namespace sumfire::timeline {

// Demangled name of a run-time type; the raw name when it cannot be demangled.
std::string DemangledTypeName(const std::type_info& type);

template <typename T>
std::string TypeNameOf() {
  return DemangledTypeName(typeid(T));
}

}  // namespace sumfire::timeline
