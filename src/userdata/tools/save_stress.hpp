#pragma once
// Durability exercise: loads the player's data from a data folder, then repeatedly changes it
// and saves with writing, so that killing the process at random moments can prove that the
// save file always stays sound.

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace sumfire::userdata {

// Per iteration: 1 more currency, one level play recorded, save with writing (through the
// background writer, as the game saves). Waits for the last write, then prints the final
// currency. 0 on success, 1 when saving fails.
int RunSaveStress(const std::filesystem::path& dataDir, std::uint64_t iterations, std::ostream& out,
                  std::ostream& err);

}  // namespace sumfire::userdata
