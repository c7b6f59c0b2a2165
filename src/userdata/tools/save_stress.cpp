/*
 * Loads one player, then changes and saves it once per iteration through the same storage. A
 * failed write surfaces as an exception from FinishWrites, so the currency is not printed in that
 * case.
 */
#include "userdata/tools/save_stress.hpp"

#include <exception>

#include "userdata/tools/tool_session.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::userdata {

int RunSaveStress(const std::filesystem::path& dataDir, std::uint64_t iterations, std::ostream& out,
                  std::ostream& err) {
  // Declared outside the try block so that it outlives the player and the storage, even when an
  // exception ends the run; its destructor then waits for pending writes.
  ToolSession session(dataDir);
  try {
    auto player = std::make_shared<UserData>();
    auto storage = SLS::StorageGlobals::CreateStorage({player}, session.Environment());
    storage->Load();
    for (std::uint64_t i = 0; i < iterations; ++i) {
      player->WalletData()->GainCurrency(1);
      player->LevelsData()->AddLevelPlayAmount(player->StatsData()->CampaignRank(),
                                               player->StatsData()->CampaignRankXP());
      storage->Save(true);
    }
    // Written in the background as the game writes; done only once it is on disk.
    session.FinishWrites();
    out << player->WalletData()->CurrentCurrency() << "\n";
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace sumfire::userdata
