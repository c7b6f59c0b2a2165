#pragma once
// A realistic save of a long-time player, written through the real save code, for benchmarks
// and tests.

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace sumfire::userdata {

class UserData;

inline constexpr std::int32_t kSynthAnswersPerPlay = 15;
inline constexpr std::int32_t kSynthEventsPerPlay = 4;

// Gives a loaded player `levels` beaten levels from its current one on, each played `plays`
// times with 15 answered questions and 4 timeline event records per play, and some currency.
// The values vary with the level, so records are not all alike.
void AddSynthesizedPlays(UserData& player, std::int32_t levels, std::int32_t plays);

// Writes such a player as the save of the data folder (which must not hold one yet). Prints
// the file's path and size. 0 on success, 1 when a save exists already or saving fails.
int RunSaveSynth(const std::filesystem::path& dataDir, std::int32_t levels, std::int32_t plays,
                 std::ostream& out, std::ostream& err);

}  // namespace sumfire::userdata
