/*
 * Serves the version text fixed at compile time, and answers the development-build question from
 * NDEBUG unless an override stored earlier in the process takes precedence.
 */
#include "engine/core/app_info.hpp"

#include <optional>

#ifndef SUMFIRE_VERSION
#define SUMFIRE_VERSION "0.0.0"
#endif

namespace sumfire::engine {
namespace {
std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}
}  // namespace

std::string_view VersionText() {
  return SUMFIRE_VERSION;
}

bool IsDevelopmentBuild() {
  if (Override()) return *Override();
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

void SetDevelopmentBuildOverride(bool value) {
  Override() = value;
}

}  // namespace sumfire::engine
