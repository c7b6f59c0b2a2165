#pragma once
// Version text and the development-build flag.

#include <string_view>

namespace sumfire::engine {

std::string_view VersionText();
// True in development builds (no NDEBUG); a run can override it (headless tests).
bool IsDevelopmentBuild();
void SetDevelopmentBuildOverride(bool value);

}  // namespace sumfire::engine
