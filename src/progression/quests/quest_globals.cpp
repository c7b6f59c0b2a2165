/*
 * Resolves the reward linked to a quest and picks the quest popups for a level's end. The reward
 * lookups chain two settings tables: the quest record supplies the RewardID that selects the
 * reward record. The popup choice joins the recorder's list of moved quests with their current
 * progression, filters and orders them, and cuts the list to the caller's limit.
 */
#include "progression/quests/quest_globals.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"
#include "userdata/user_quests_data.hpp"

namespace sumfire::progression {

data::RewardData QuestGlobals::GetLinkedReward(const std::string& questID) {
  auto quests = SessionSettings::Request<data::QuestsSettings>();
  return GetLinkedReward(quests->QuestsDatabase().GetFirstData(questID));
}

data::RewardData QuestGlobals::GetLinkedReward(const data::QuestData& questData) {
  auto rewards = SessionSettings::Request<data::RewardSettings>();
  return rewards->RewardsDatabase().GetFirstData(questData.RewardID);
}

namespace {

// Accepts the text only when the number reaches its very end: "50" gives 50, while "50%", " 50",
// an empty text or a value too large for int gives nothing.
std::optional<int> ParseWholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

struct Candidate {
  QuestsProgressRecorder::QuestProgressRecord record;
  bool alwaysShow = false;
  bool complete = false;
  float fraction = 0;
};

}  // namespace

std::vector<QuestsProgressRecorder::QuestProgressRecord> QuestGlobals::SelectQuestPopupRecords(
    const QuestsProgressRecorder& recorder, userdata::UserQuestsData& questsData, int maxQuests) {
  std::vector<Candidate> kept;
  for (const auto& record : recorder.GetAllQuestProgressRecords()) {
    const auto progress = questsData.GetQuestProgression(record.QuestID, true);
    Candidate candidate{record, record.HasTag(ALWAYS_SHOW_RECORDED_TAG), progress.IsCompleted,
                        progress.GetProgressPercentageAtIndex(true)};
    // A tagged quest skips the threshold test. Otherwise a missing or unreadable percentage drops
    // the quest; with "50", a fraction of 0.5 is kept and 0.4 is not.
    if (!candidate.alwaysShow) {
      const auto after = record.GetKVTagValue(SHOW_RECORDED_AFTER_KVTAG);
      const auto percent = after ? ParseWholeNumber(*after) : std::nullopt;
      if (!percent || candidate.fraction < static_cast<float>(*percent) / 100.0f) continue;
    }
    kept.push_back(std::move(candidate));
  }
  // Tagged first, then complete, then a clearly larger step fraction (a difference that rounds
  // to a whole step); the rest keep their recorded order.
  // The rounded comparison is not a strict weak order, so the short list is sorted by
  // insertion, which is well defined for any comparison.
  auto before = [](const Candidate& a, const Candidate& b) {
    if (a.alwaysShow != b.alwaysShow) return a.alwaysShow;
    if (a.complete != b.complete) return a.complete;
    // Rounding hides small gaps: 0.9 against 0.2 gives -0.7, which rounds to -1 and puts a first,
    // but 0.9 against 0.5 gives -0.4, which rounds to zero and counts as a tie.
    return std::nearbyint(b.fraction - a.fraction) < 0;
  };
  // Each record moves forward only while it beats its left neighbour, so a tie stops it and leaves
  // the recorded order in place.
  for (std::size_t i = 1; i < kept.size(); ++i)
    for (std::size_t j = i; j > 0 && before(kept[j], kept[j - 1]); --j)
      std::swap(kept[j], kept[j - 1]);
  std::vector<QuestsProgressRecorder::QuestProgressRecord> chosen;
  // A negative maxQuests is raised to zero and gives an empty result.
  const int count = std::min<int>(std::max(0, maxQuests), static_cast<int>(kept.size()));
  for (int i = 0; i < count; ++i) chosen.push_back(kept[static_cast<std::size_t>(i)].record);
  return chosen;
}

}  // namespace sumfire::progression
