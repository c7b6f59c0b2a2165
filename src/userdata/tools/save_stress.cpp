#include "userdata/tools/save_stress.hpp"

#include <exception>

#include "engine/core/data_folder.hpp"
#include "services/analytics/analytics.hpp"
#include "userdata/user_data.hpp"

namespace sumfire::userdata {

int RunSaveStress(const std::filesystem::path& dataDir, std::uint64_t iterations, std::ostream& out,
                  std::ostream& err) {
  engine::DataFolder::SetCurrentRoot(dataDir);
  // The exercise is not play: keep it out of the analytics store.
  auto& analytics = services::AnalyticsService::Instance();
  const auto sinksBefore = analytics.Sinks();
  analytics.SetSinks({});
  try {
    auto player = std::make_shared<UserData>();
    auto storage = SLS::StorageGlobals::CreateStorage({player});
    storage->Load();
    for (std::uint64_t i = 0; i < iterations; ++i) {
      player->WalletData()->GainCurrency(1);
      player->LevelsData()->AddLevelPlayAmount(player->StatsData()->CampaignRank(),
                                               player->StatsData()->CampaignRankXP());
      storage->Save(true);
    }
    out << player->WalletData()->CurrentCurrency() << "\n";
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    analytics.SetSinks(sinksBefore);
    return 1;
  }
  analytics.SetSinks(sinksBefore);
  return 0;
}

}  // namespace sumfire::userdata
