/*
 * Turns game events into quest progress. Each tracker subscribes to its source in the constructor,
 * and its handler builds a filter over quest type and parameters that the shared ProgressQuests
 * applies to the active quests. The handlers capture a raw this, so their subscriptions are tied
 * to the base class's life token. Each Clean override drops its own subscriptions and sources
 * first and calls the base Clean last, which releases the quests data.
 */
#include "progression/quests/quest_trackers.hpp"

#include <algorithm>
#include <cctype>

#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"
#include "gameplay/campaign/challenger_event.hpp"
#include "progression/quests/quest_globals.hpp"
#include "progression/reward.hpp"
#include "userdata/user_inventory_data.hpp"
#include "userdata/user_quests_data.hpp"
#include "userdata/user_rewards_data.hpp"

namespace sumfire::progression {

namespace {

// Converts through unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  // Text made only of blanks has no first character to keep; returning here also keeps npos out of
  // the substr arithmetic below.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A parameter that is given (present and not empty).
std::optional<std::string> Given(const data::QuestData& quest, const char* name) {
  auto value = quest.GetQuestTypeParameter(name);
  // An empty value is treated like a missing one, so the filters that use this read both as "no
  // restriction".
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

// --- BaseQuestsTracker ------------------------------------------------------------------

BaseQuestsTracker::BaseQuestsTracker(std::shared_ptr<userdata::UserQuestsData> userQuests)
    : _userQuests(std::move(userQuests)) {}

BaseQuestsTracker::~BaseQuestsTracker() {
  // The derived trackers subscribe with this token, so ending it here covers a tracker that is
  // destroyed without a call to Clean.
  _life.End();
}

void BaseQuestsTracker::Clean() {
  _userQuests.reset();
}

void BaseQuestsTracker::ProgressQuests(const QuestFilter& filter, int progressAmount) {
  // Held for the walk: a handler of the progress events may clean this tracker.
  const std::shared_ptr<userdata::UserQuestsData> quests = _userQuests;
  // Clean empties the pointer, so a late call does nothing.
  if (!quests) return;
  // An empty filter accepts every quest in the list. The result of each increase is ignored, so a
  // quest that refuses progress does not stop the walk.
  for (const data::QuestData& quest : quests->GetActiveQuestsData(true))
    if (!filter || filter(quest)) quests->TryIncreaseQuestProgress(quest.DataID(), progressAmount);
}

// --- ChallengerQuestsTracker ------------------------------------------------------------

ChallengerQuestsTracker::ChallengerQuestsTracker(
    std::shared_ptr<userdata::UserQuestsData> questsData,
    std::shared_ptr<CampaignTimeline> timeline)
    : BaseQuestsTracker(std::move(questsData)), _timeline(std::move(timeline)) {
  // Without a timeline the tracker is still valid but has no event to react to.
  if (_timeline)
    _eventEnded = _timeline->TimelineEventEndedEvent().Subscribe(
        _life, [this](const std::shared_ptr<timeline::IReadableTimelineEvent>& event) {
          OnTimelineEventEnded(event);
        });
}

void ChallengerQuestsTracker::OnTimelineEventEnded(
    const std::shared_ptr<timeline::IReadableTimelineEvent>& event) {
  // The timeline reports the end of other kinds of event too; the cast gives null for those, and
  // for a null event.
  auto challenger = std::dynamic_pointer_cast<gameplay::ChallengerEvent>(event);
  if (!challenger || !challenger->EventData()) return;
  // The filter captures this local copy by reference, which holds because ProgressQuests calls the
  // filter only before it returns.
  const std::string skin = challenger->EventData()->ChallengerSkinID;
  ProgressQuests(
      [&skin](const data::QuestData& quest) {
        if (quest.QuestType != QuestGlobals::CHALLENGER_QUEST_TYPE) return false;
        const auto wanted = Given(quest, QuestGlobals::CHALLENGER_QUEST_TYPE_PARAM_SKIN_ID);
        // A quest without a skin advances for any challenger, while one that names a skin needs an
        // exact, case-sensitive match.
        return !wanted || *wanted == skin;
      },
      1);
}

void ChallengerQuestsTracker::Clean() {
  // Unsubscribing comes first so that no timeline event reaches the handler while the members are
  // being released.
  _eventEnded.Reset();
  _timeline.reset();
  BaseQuestsTracker::Clean();
}

// --- LevelQuestsTracker -----------------------------------------------------------------

LevelQuestsTracker::LevelQuestsTracker(std::shared_ptr<userdata::UserQuestsData> questsData,
                                       std::shared_ptr<userdata::UserLevelsData> levelsData)
    : BaseQuestsTracker(std::move(questsData)), _levelsData(std::move(levelsData)) {
  if (!_levelsData) return;
  _stateChanged = _levelsData->LevelStateChangedEvent().Subscribe(
      _life,
      [this](int, userdata::UserLevelsData::LevelState state) { OnLevelStateChanged(state); });
  // The event's two numbers are ignored: one event is worth one unit of progress, whatever levels
  // it reports.
  _progressed = _levelsData->LevelProgressedEvent().Subscribe(_life, [this](int, int) {
    ProgressQuests(
        [](const data::QuestData& quest) {
          return quest.QuestType == QuestGlobals::PROGRESS_LEVEL_QUEST_TYPE;
        },
        1);
  });
}

void LevelQuestsTracker::OnLevelStateChanged(userdata::UserLevelsData::LevelState state) {
  // Both this name and the quest's parameter are lowered before comparison, so a parameter written
  // "WON" would match a state named "Won".
  const std::string name = Lower(userdata::UserLevelsData::LevelData::LevelStateName(state));
  ProgressQuests(
      [&name](const data::QuestData& quest) {
        if (quest.QuestType != QuestGlobals::REACH_LEVEL_STATE_QUEST_TYPE) return false;
        // Read directly and not through Given: here a missing parameter means no match, where the
        // other trackers take it as matching anything.
        const auto wanted = quest.GetQuestTypeParameter(
            QuestGlobals::REACH_LEVEL_STATE_QUEST_TYPE_PARAM_LEVEL_STATE);
        return wanted && Lower(*wanted) == name;
      },
      1);
}

void LevelQuestsTracker::Clean() {
  _stateChanged.Reset();
  _progressed.Reset();
  _levelsData.reset();
  BaseQuestsTracker::Clean();
}

// --- EnemyKillQuestsTracker -------------------------------------------------------------

EnemyKillQuestsTracker::EnemyKillQuestsTracker(std::shared_ptr<userdata::UserQuestsData> questsData)
    : BaseQuestsTracker(std::move(questsData)), _enemies(EntityFilter<EnemyModel>::Create()) {
  // Subscribing before the walk over the present enemies leaves no gap in which a new one could be
  // missed; Follow ignores an enemy met both ways.
  _tracked = _enemies->TrackedEvent().Subscribe(_life, [this](EnemyModel* e) { Follow(e); });
  _untracked = _enemies->UntrackedEvent().Subscribe(_life, [this](EnemyModel* e) { Leave(e); });
  for (const auto& enemy : _enemies->GetAll()) Follow(enemy.get());
}

void EnemyKillQuestsTracker::Follow(EnemyModel* enemy) {
  // The map holds one subscription per enemy. A second one for the same enemy would count its
  // death twice.
  if (enemy == nullptr || _killed.count(enemy) != 0) return;
  // The map entry owns the subscription, so kills are heard until Leave erases it or Clean empties
  // the map.
  _killed[enemy] = enemy->KilledEvent().Subscribe(_life, [this] {
    ProgressQuests(
        [](const data::QuestData& quest) {
          return quest.QuestType == QuestGlobals::KILL_ENEMIES_QUEST_TYPE;
        },
        1);
  });
}

void EnemyKillQuestsTracker::Leave(EnemyModel* enemy) {
  // The pointer serves only as a key and is not dereferenced. A stale entry would make Follow
  // refuse a later enemy created at the same address.
  _killed.erase(enemy);
}

void EnemyKillQuestsTracker::Clean() {
  _tracked.Reset();
  _untracked.Reset();
  _killed.clear();
  // Moving the filter into a local empties the member before the filter is cleaned, so a repeated
  // or nested Clean skips this step. The tracking subscriptions are already gone, so Leave is not
  // called for enemies the filter lets go.
  if (std::shared_ptr<EntityFilter<EnemyModel>> enemies = std::move(_enemies)) enemies->Clean();
  BaseQuestsTracker::Clean();
}

// --- ItemUsageQuestsTracker -------------------------------------------------------------

ItemUsageQuestsTracker::ItemUsageQuestsTracker(
    std::shared_ptr<userdata::UserQuestsData> questsData,
    std::shared_ptr<userdata::UserInventoryData> userInventory)
    : BaseQuestsTracker(std::move(questsData)),
      _userInventory(std::move(userInventory)),
      _itemsDatabase(SessionSettings::Request<data::ItemsSettings>()->ItemsDatabasePtr()) {
  if (_userInventory)
    _itemUsed = _userInventory->ItemUsedEvent().Subscribe(
        _life, [this](const std::string& itemID) { OnItemUsed(itemID); });
}

void ItemUsageQuestsTracker::OnItemUsed(const std::string& itemID) {
  // Clean releases the table, and without it the item's type cannot be looked up.
  if (!_itemsDatabase) return;
  const data::ItemData item = _itemsDatabase->GetFirstData(itemID);
  ProgressQuests(
      [&](const data::QuestData& quest) {
        if (quest.QuestType != QuestGlobals::ITEM_USAGE_QUEST_TYPE) return false;
        // The two conditions are independent and both must hold when given. A quest with only an
        // item type advances for any item of that type, and one with neither advances for every
        // used item.
        const auto id = Given(quest, QuestGlobals::ITEM_USAGE_QUEST_TYPE_PARAM_ITEM_ID);
        if (id && *id != itemID) return false;
        const auto type = Given(quest, QuestGlobals::ITEM_USAGE_QUEST_TYPE_PARAM_ITEM_TYPE);
        return !type || *type == item.ItemType;
      },
      1);
}

void ItemUsageQuestsTracker::Clean() {
  _itemUsed.Reset();
  _userInventory.reset();
  _itemsDatabase.reset();
  BaseQuestsTracker::Clean();
}

// --- ProcessRewardQuestsTracker ---------------------------------------------------------

ProcessRewardQuestsTracker::ProcessRewardQuestsTracker(
    std::shared_ptr<userdata::UserQuestsData> userQuests,
    std::shared_ptr<userdata::UserRewardsData> userRewards)
    : BaseQuestsTracker(std::move(userQuests)), _userRewards(std::move(userRewards)) {
  if (_userRewards)
    _rewardClaimed = _userRewards->RewardClaimedEvent().Subscribe(
        _life, [this](std::shared_ptr<Reward> reward) { OnRewardClaimed(reward); });
}

void ProcessRewardQuestsTracker::OnRewardClaimed(const std::shared_ptr<Reward>& reward) {
  if (!reward) return;
  ProgressQuests(
      [&reward](const data::QuestData& quest) {
        if (quest.QuestType != QuestGlobals::PROCESS_REWARD_QUEST_TYPE) return false;
        const auto type = Given(quest, QuestGlobals::PROCESS_REWARD_QUEST_TYPE_PARAM_REWARD_TYPE);
        // The type is checked before the flags, so a reward of another type is refused whatever
        // flags were used on it.
        if (type && *type != reward->RewardData().Reward.RewardType) return false;
        const auto flags = Given(quest, QuestGlobals::PROCESS_REWARD_QUEST_TYPE_PARAM_USED_FLAGS);
        if (!flags) return true;
        std::size_t start = 0;
        // For "doubleable, x" the first pass takes 0 to 10 and moves start to 11; the second takes
        // " x", trims it to "x" and moves start to 14, past the size of 13, which ends the loop.
        // With a trailing comma start equals the size, which substr allows, and the piece is
        // empty.
        while (start <= flags->size()) {
          std::size_t comma = flags->find(',', start);
          if (comma == std::string::npos) comma = flags->size();
          const std::string flag = Trim(flags->substr(start, comma - start));
          // Empty pieces are skipped, so stray commas add no requirement. The first flag that was
          // not used rejects the quest.
          if (!flag.empty() && !reward->HasUsedFlag(flag)) return false;
          start = comma + 1;
        }
        return true;
      },
      1);
}

void ProcessRewardQuestsTracker::Clean() {
  // Claims stop arriving before the rewards and quests data are released.
  _rewardClaimed.Reset();
  _userRewards.reset();
  BaseQuestsTracker::Clean();
}

}  // namespace sumfire::progression
