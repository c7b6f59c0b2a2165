/*
 * Builds the skin list from the quests table on first use and keeps it in one shared cache, from
 * which the challenger skins are filtered anew on each call.
 */
#include "progression/skin_utils.hpp"

#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::progression {
namespace {
std::optional<std::vector<SkinUtils::SkinInfoResponse>>& Cache() {
  static std::optional<std::vector<SkinUtils::SkinInfoResponse>> cache;
  return cache;
}
}  // namespace

const std::vector<SkinUtils::SkinInfoResponse>& SkinUtils::GetAllSkins() {
  auto& cache = Cache();
  if (cache) return *cache;
  std::vector<SkinInfoResponse> skins;
  // The default skin comes first and has no unlock quest, so readers of the list must test
  // UnlockQuest before using it.
  skins.push_back(SkinInfoResponse{DEFAULT_SKIN_ID, std::nullopt});
  auto settings = SessionSettings::Request<data::QuestsSettings>();
  for (const auto& quest : settings->QuestsDatabase().GetData())
    if (auto skin = quest.GetKVTagValue(SKIN_QUEST_KVTAG))
      skins.push_back(SkinInfoResponse{*skin, quest});
  // Stored only once the list is complete, so an exception while reading the quests leaves the
  // cache empty.
  cache = std::move(skins);
  return *cache;
}

std::vector<SkinUtils::SkinInfoResponse> SkinUtils::GetChallengerSkins() {
  std::vector<SkinInfoResponse> skins;
  for (const auto& skin : GetAllSkins()) {
    if (!skin.UnlockQuest || skin.UnlockQuest->QuestType != CHALLENGER_QUEST_TYPE) continue;
    auto skinID = skin.UnlockQuest->GetQuestTypeParameter(SKIN_ID_TYPE_PARAMETER);
    if (skinID && !skinID->empty()) skins.push_back(skin);
  }
  return skins;
}

// References handed out by GetAllSkins dangle after this; the next call builds a new list.
void SkinUtils::ClearCache() {
  Cache().reset();
}

}  // namespace sumfire::progression
