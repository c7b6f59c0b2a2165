#pragma once
// Writing of compact JSON text for the save file (which nests JSON texts inside JSON strings
// three levels deep). Strings go through nlohmann-json's own serialiser (invalid UTF-8 is
// replaced), so the text is what the library writes. Measured on a 1,000-level save
// (bench/saveload/json_bench.cpp, -O3): writing the whole file from the save data takes 9.8 ms
// with the library's tree and dump against 11.1 ms for the former hand-written writer, and
// escaping the section values one by one 4.3 ms against 3.0 ms: under a 2x gain either way, so
// the library writes. Numbers are written with std::to_chars (shortest round trip).

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

namespace Orlo::SaveLoadSystem::Internal::Utils {

// Appends the text as a JSON string, quotes included.
inline void AppendJsonString(std::string& out, std::string_view text) {
  out += nlohmann::json(std::string(text))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Appends a number; non-finite floating values have no JSON form and are written as null.
template <typename N>
void AppendJsonNumber(std::string& out, N value) {
  char buffer[64];
  if constexpr (std::is_floating_point_v<N>) {
    if (!std::isfinite(value)) {
      out += "null";
      return;
    }
  }
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, result.ptr);
}

}  // namespace Orlo::SaveLoadSystem::Internal::Utils
