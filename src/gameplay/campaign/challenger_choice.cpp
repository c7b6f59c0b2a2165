/*
 * Picks an opponent's skin and derives its difficulty from the player's quests. The skin comes
 * from comparing each skin's unlock quest with the completed quests and drawing among those left;
 * the difficulty comes from a separate search of the active quests for that skin. Neither step
 * stores anything, so results follow the quest data at the time of the call.
 */
#include "gameplay/campaign/challenger_choice.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "progression/skin_utils.hpp"
#include "userdata/user_quests_data.hpp"

namespace sumfire::gameplay {

using progression::SkinUtils;

std::string ChallengerChoice::GetNextChallengerSkin(const userdata::UserQuestsData& quests) {
  const std::vector<SkinUtils::SkinInfoResponse> skins = SkinUtils::GetChallengerSkins();
  if (skins.empty()) {
    engine::Log::Warning(std::string("No quest of type \"") + SkinUtils::CHALLENGER_QUEST_TYPE +
                         "\" names a \"" + SkinUtils::SKIN_ID_TYPE_PARAMETER +
                         "\": the challenger wears " + SkinUtils::DEFAULT_SKIN_ID);
    return SkinUtils::DEFAULT_SKIN_ID;
  }
  const std::vector<data::QuestData> completed = quests.GetCompletedQuestsData(true);
  std::vector<const SkinUtils::SkinInfoResponse*> candidates;
  for (const auto& skin : skins) {
    const bool unlocked = skin.UnlockQuest.has_value() &&
                          std::any_of(completed.begin(), completed.end(), [&](const auto& quest) {
                            return quest.DataID() == skin.UnlockQuest->DataID();
                          });
    // A skin without an unlock quest never counts as unlocked, so it stays a candidate. The
    // pointers remain valid because the skins vector is const and outlives the candidates.
    if (!unlocked) candidates.push_back(&skin);
  }
  if (candidates.empty()) {
    return skins[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(skins.size())))]
        .SkinID;
  }
  return candidates[static_cast<std::size_t>(
                        engine::Random::Range(0, static_cast<int>(candidates.size())))]
      ->SkinID;
}

ChallengerAI::Difficulty ChallengerChoice::DifficultyForSkin(userdata::UserQuestsData& quests,
                                                             const std::string& skinID) {
  for (const data::QuestData& quest : quests.GetActiveQuestsData(true)) {
    if (quest.QuestType != SkinUtils::CHALLENGER_QUEST_TYPE) continue;
    // The first active quest that matches both type and skin decides; later matches are not read.
    if (quest.GetQuestTypeParameter(SkinUtils::SKIN_ID_TYPE_PARAMETER) != skinID) continue;
    const int progress = quests.GetQuestProgression(quest.DataID(), false).CurrentProgress;
    // The clamp keeps the cast on a named difficulty, which relies on the enumerators running from
    // 0 to 3: progress 5 becomes 3 (Hard), and a negative value becomes 0 (Beginner).
    return static_cast<ChallengerAI::Difficulty>(std::clamp(progress, 0, 3));
  }
  return ChallengerAI::Difficulty::Hard;
}

}  // namespace sumfire::gameplay
