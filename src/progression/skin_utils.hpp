#pragma once
// The ship skins: the default skin and every skin a quest of the quests table unlocks.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/records/quest_data.hpp"

namespace sumfire::progression {

class SkinUtils {
 public:
  static constexpr const char* SKIN_QUEST_KVTAG = "skin_quest";
  static constexpr const char* CHALLENGER_QUEST_TYPE = "challenger";
  static constexpr const char* SKIN_ID_TYPE_PARAMETER = "skin_id";
  static constexpr const char* DEFAULT_SKIN_ID = "skin_default";

  struct SkinInfoResponse {
    std::string SkinID;
    std::optional<data::QuestData> UnlockQuest;  // none for the default skin
  };

  // Built once per run on the first call.
  static const std::vector<SkinInfoResponse>& GetAllSkins();
  // The skins whose unlock quest is a challenger quest with a skin to wear.
  static std::vector<SkinInfoResponse> GetChallengerSkins();
  // Forgets the cached list (tests that change the quests table).
  static void ClearCache();
};

}  // namespace sumfire::progression
