#pragma once
// Support commands over save files: check one, or print its content.

#include <filesystem>
#include <ostream>

namespace Orlo::SaveLoadSystem {

// Exit codes of the commands.
inline constexpr int kSaveToolOk = 0;
inline constexpr int kSaveToolUnreadable = 1;
inline constexpr int kSaveToolCorrupt = 3;

// "ok: CAPSULE_ID, N objects" (0) or "corrupt: REASON" (3).
int RunSaveVerify(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
// The content text as indented JSON (0), or "corrupt: REASON" (3).
int RunSaveDump(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace Orlo::SaveLoadSystem
