/*
 * Turns run-time type information into readable text through the C++ ABI's demangler.
 */
#include "timeline/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace sumfire::timeline {

std::string DemangledTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler's buffer comes from malloc, so free releases it, after the return has copied the
  // text.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  if (status == 0 && demangled) return demangled.get();
  return type.name();
}

}  // namespace sumfire::timeline
