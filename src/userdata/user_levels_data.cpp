/*
 * Tracks campaign progress: plays, losses, skips and wins change the record of a level and are
 * reported to analytics. Every change to a record must end in Changed, which drops that record's
 * cached text and marks the map as changed. Save reuses the cached texts, and an object destroyed
 * unchanged leaves its records in a shared slot. Load takes them from there when the stored text
 * is identical and parses the text otherwise. PrepareFromSaveData fills the same slot ahead of a
 * load, from another thread, so a mutex guards it.
 */
#include "userdata/user_levels_data.hpp"

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "saveload/storage.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

namespace sumfire::userdata {
using services::AnalyticsGlobals;

namespace {
// Counters read from a hand-edited save may already stand at the largest number.
std::int32_t SaturatingIncrement(std::int32_t value) {
  // Plain addition at 2147483647 would be signed overflow, which is undefined; here that value
  // stays, while 41 becomes 42.
  return value == std::numeric_limits<std::int32_t>::max() ? value : value + 1;
}
}  // namespace

void UserLevelsData::LevelData::AddPlay(PlayData play) {
  if (!_allPlayData) _allPlayData.emplace();
  _allPlayData->push_back(std::move(play));
}

void UserLevelsData::LevelData::AddEventDataToPlay(const TimelineEventTrackData& eventTrackData) {
  if (!_allPlayData || _allPlayData->empty()) return;
  _allPlayData->back().EventTrackData.push_back(eventTrackData);
}

void UserLevelsData::LevelData::AddMathInputDataToPlay(
    const MathInputTrackData& mathInputTrackData) {
  if (!_allPlayData || _allPlayData->empty()) return;
  _allPlayData->back().MathTrackData.push_back(mathInputTrackData);
}

float UserLevelsData::LevelData::GetAverageRankXPInLevel() const {
  if (!_allPlayData || _allPlayData->empty()) return 0;
  // Summed as double to keep rounding small over many plays; 10, 20 and 33 give 63 / 3 = 21.
  double sum = 0;
  for (const auto& play : *_allPlayData) sum += play.RankXP();
  return static_cast<float>(sum / static_cast<double>(_allPlayData->size()));
}

std::vector<TimelineEventTrackData> UserLevelsData::LevelData::GetTrackDataOfEventType(
    const Type& eventType) const {
  std::vector<TimelineEventTrackData> found;
  if (!_allPlayData) return found;
  for (std::size_t play = 0; play < _allPlayData->size(); ++play) {
    auto part = GetTrackDataOfEventType(static_cast<int>(play), eventType);
    found.insert(found.end(), part.begin(), part.end());
  }
  return found;
}

std::vector<TimelineEventTrackData> UserLevelsData::LevelData::GetTrackDataOfEventType(
    int play, const Type& eventType) const {
  std::vector<TimelineEventTrackData> found;
  if (!_allPlayData || play < 0 || static_cast<std::size_t>(play) >= _allPlayData->size())
    return found;
  for (const auto& entry : (*_allPlayData)[static_cast<std::size_t>(play)].EventTrackData)
    if (entry.EventType == eventType) found.push_back(entry);
  return found;
}

const char* UserLevelsData::LevelData::LevelStateName(LevelState state) {
  switch (state) {
    case LevelState::NotReached:
      return "NotReached";
    case LevelState::Playing:
      return "Playing";
    case LevelState::Beaten:
      return "Beaten";
    case LevelState::Skipped:
      return "Skipped";
  }
  return "NotReached";
}

services::LevelAnalyticsData UserLevelsData::LevelData::ToAnalyticsData() const {
  return services::LevelAnalyticsData{Level, PlayAmount(), LossCount,
                                      LevelStateName(RecordedLevelState)};
}

std::int32_t UserLevelsData::GetNextMilestoneForLevel(std::int32_t level) {
  // The result lies above the level itself: 7 gives (7 / 5 + 1) * 5 = 10, and 10 gives 15. Levels
  // of 0 and below give 5.
  if (level <= 0) return MILESTONE_COUNT;
  // A level read from a hand-edited save may sit in the last block below the largest number:
  // its milestone would not fit, so it stops at the largest level.
  const std::int64_t next =
      (static_cast<std::int64_t>(level) / MILESTONE_COUNT + 1) * MILESTONE_COUNT;
  // For level 2147483647 next is 2147483650, so the result is 2147483647.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t UserLevelsData::GetPreviousMilestoneForLevel(std::int32_t level) {
  if (level <= 0) return 0;
  // Integer division rounds down to a multiple of 5: 7 gives 5, 4 gives 0, and 10 gives itself.
  return level / MILESTONE_COUNT * MILESTONE_COUNT;
}

// Closes the current level as beaten or skipped and moves on. A win at level 4 with both streaks
// at 2 makes both 3, raises (5, 4) and returns 5; a skip leaves the streaks alone.
std::int32_t UserLevelsData::ProgressToNextLevel(bool isSkip) {
  // A copy taken before the state changes, so the analytics event carries the state the level had
  // until now.
  LevelData record = GetLevelData(CurrentLevel);
  SetLevelData(CurrentLevel, record);
  SetLevelState(CurrentLevel, isSkip ? LevelState::Skipped : LevelState::Beaten);
  if (isSkip) {
    AnalyticsGlobals::SendLevelSkippedEvent(record.ToAnalyticsData());
  } else {
    CurrentWinStreak = SaturatingIncrement(CurrentWinStreak);
    LongestWinStreak = std::max(LongestWinStreak, CurrentWinStreak);
    AnalyticsGlobals::SendLevelCompletedEvent(record.ToAnalyticsData());
  }
  const std::int32_t previous = CurrentLevel;
  CurrentLevel = SaturatingIncrement(CurrentLevel);
  // Raised after CurrentLevel moves, so handlers that read it see the new level.
  _levelProgressedEvent.Raise(CurrentLevel, previous);
  return CurrentLevel;
}

void UserLevelsData::AddLevelPlayAmount(std::int32_t level, std::int32_t rank, float rankXP) {
  LevelData record = GetLevelData(level);
  record.AddPlay(LevelData::PlayData(rank, rankXP));
  SetLevelData(level, record);
  // A replayed level goes back to Playing, even when it was beaten or skipped.
  SetLevelState(level, LevelState::Playing);
  AnalyticsGlobals::SendLevelPlayEvent(record.ToAnalyticsData());
}

void UserLevelsData::AddLevelLostCounter(std::int32_t level) {
  // A loss on any level ends the streak, not just on the current one.
  CurrentWinStreak = 0;
  LevelData record = GetLevelData(level);
  record.LossCount = SaturatingIncrement(record.LossCount);
  SetLevelData(level, record);
  AnalyticsGlobals::SendLevelLostEvent(GetLevelData(level).ToAnalyticsData());
}

void UserLevelsData::AddEventTrackDataToLevel(std::int32_t level,
                                              const TimelineEventTrackData& data) {
  // Edits the stored record in place, so Changed must follow or the next save would write the old
  // cached text. For a level without a record the data is dropped.
  if (LevelData* record = _levelsToLevelData.Find(level)) {
    record->AddEventDataToPlay(data);
    Changed(level);
  }
}

void UserLevelsData::AddMathInputDataToLevel(std::int32_t level, const MathInputTrackData& data) {
  if (LevelData* record = _levelsToLevelData.Find(level)) {
    record->AddMathInputDataToPlay(data);
    Changed(level);
  }
}

// Returns a copy, or a fresh record that is not stored; edits to it count once they go through
// SetLevelData.
UserLevelsData::LevelData UserLevelsData::GetLevelData(std::int32_t level) const {
  if (const LevelData* record = _levelsToLevelData.Find(level)) return *record;
  return LevelData(level);
}

// Replaces the whole record. A different state in it raises no LevelStateChangedEvent;
// SetLevelState does that.
void UserLevelsData::SetLevelData(std::int32_t level, LevelData data) {
  _levelsToLevelData.Set(level, std::move(data));
  Changed(level);
}

void UserLevelsData::SetLevelState(std::int32_t level, LevelState state) {
  LevelData* record = _levelsToLevelData.Find(level);
  if (record && record->RecordedLevelState == state) return;
  if (!record) {
    // A level without a record already reads as NotReached, so none is made for it.
    if (state == LevelState::NotReached) return;
    record = &_levelsToLevelData.Set(level, LevelData(level));
  }
  record->RecordedLevelState = state;
  // Comes before the event, so that a handler that saves writes the new state.
  Changed(level);
  _levelStateChangedEvent.Raise(level, state);
}

std::vector<UserLevelsData::LevelData> UserLevelsData::GetAllLevelData() const {
  std::vector<LevelData> all;
  all.reserve(_levelsToLevelData.size());
  for (const auto& [level, data] : _levelsToLevelData) all.push_back(data);
  return all;
}

// Counts recorded levels; for NotReached, levels without a record are left out.
std::int32_t UserLevelsData::GetTotalRecordedLevelsInState(LevelState state) const {
  std::int32_t count = 0;
  for (const auto& [level, data] : _levelsToLevelData)
    count += data.RecordedLevelState == state ? 1 : 0;
  return count;
}

namespace {
using Parser = SLS::Internal::Utils::PrimitiveToValueParserUtility;
using LevelsDict = SLS::Internal::Utils::SaveableDict<std::int32_t, UserLevelsData::LevelData>;

// The parsed records of a stored levels map, with each record's stored text.
struct LevelRecords {
  std::string Text;  // the stored text of the levels map these records came from
  SLS::InsertionOrderedMap<std::int32_t, UserLevelsData::LevelData> Levels;
  std::unordered_map<std::int32_t, std::string> Texts;
};

// None when the text is not a levels map. As SaveableDict::To, keeping each record's stored
// text for the next save. Touches nothing shared: the writer thread calls it too.
std::optional<LevelRecords> ParseLevelRecords(const std::string& text) {
  LevelsDict dict;
  if (!Parser::FromJSON(text, dict)) return std::nullopt;
  LevelRecords records;
  records.Text = text;
  records.Levels.reserve(dict.Items.size());
  const std::string tag = SLS::Internal::Utils::ValueTraits<UserLevelsData::LevelData>::Tag();
  for (auto& item : dict.Items) {
    std::int32_t level = 0;
    // An entry whose key does not read as a number is left out; the others are still read.
    if (!Parser::FromJSON(item.KeySection.ValueString, level)) continue;
    UserLevelsData::LevelData data;
    const bool read = Parser::FromJSON(item.ValueSection.ValueString, data);
    records.Levels.Set(level, std::move(data));
    // Text is kept for reuse when it was read successfully under the tag Save writes. Otherwise it
    // is dropped, including that of an earlier entry for the same level, whose record was just
    // replaced.
    if (read && item.ValueSection.ValueType == tag)
      records.Texts[level] = std::move(item.ValueSection.ValueString);
    else
      records.Texts.erase(level);
  }
  return records;
}

// Records ready for the next load of their text: handed over by the levels data of the scene
// that ends, or parsed ahead on the save writer's thread at start. With 1,000 played levels,
// parsing the stored text costs most of a frame. Never freed.
class ReadyLevelRecords {
 public:
  static ReadyLevelRecords& Instance() {
    // Left allocated so that levels data destroyed during program exit can still offer its
    // records.
    static auto* ready = new ReadyLevelRecords();
    return *ready;
  }
  void Offer(LevelRecords records) {
    std::lock_guard lock(_mutex);
    _records = std::move(records);
  }
  // Taken when they came from exactly this text.
  std::optional<LevelRecords> Take(const std::string& text) {
    std::lock_guard lock(_mutex);
    if (!_records || _records->Text != text) return std::nullopt;
    // Exchanged and not just moved, because a moved-from optional still counts as holding a value
    // and a later Take would test it.
    return std::exchange(_records, std::nullopt);
  }

 private:
  std::mutex _mutex;
  std::optional<LevelRecords> _records;
};
}  // namespace

void UserLevelsData::PrepareFromSaveData(const SLS::Internal::SaveData& data) {
  for (const auto& reference : data.ReferencesSaveData) {
    bool isLevels = false;
    const SLS::Internal::SaveableValueSection* stored = nullptr;
    // The type and the levels map can come in either order, so both are collected before deciding.
    for (const auto& item : reference.ValueDataItems) {
      if (item.SectionKey == SLS::Storage::STORAGE_REFERENCE_TYPE_STRING_KEY)
        isLevels = item.ValueSection.ValueString == TYPE_TAG;
      else if (item.SectionKey == STORAGE_LEVELS_DATA_KEY)
        stored = &item.ValueSection;
    }
    if (!isLevels || !stored ||
        stored->ValueType != SLS::Internal::Utils::ValueTraits<LevelsDict>::Tag())
      continue;
    if (auto records = ParseLevelRecords(stored->ValueString))
      ReadyLevelRecords::Instance().Offer(std::move(*records));
    return;
  }
}

UserLevelsData::~UserLevelsData() {
  // Unchanged since it was loaded or saved: what the next load of that text would parse.
  if (!_unchangedSinceSave) return;
  ReadyLevelRecords::Instance().Offer(LevelRecords{
      std::move(_savedLevelsText), std::move(_levelsToLevelData), std::move(_savedTextOfLevel)});
}

void UserLevelsData::Save(SLS::IStorageSaver& saver) {
  saver.SaveValue(STORAGE_CURRENT_LEVEL_KEY, CurrentLevel);
  saver.SaveValue(STORAGE_CURRENT_WIN_STREAK_KEY, CurrentWinStreak);
  saver.SaveValue(STORAGE_LONGEST_WIN_STREAK_KEY, LongestWinStreak);
  // The same as SaveDict of the map, reusing the text of records that did not change.
  LevelsDict dict;
  dict.Items.reserve(_levelsToLevelData.size());
  const std::string tag = SLS::Internal::Utils::ValueTraits<LevelData>::Tag();
  for (const auto& [level, data] : _levelsToLevelData) {
    // With 1,000 cached records and one changed, 999 texts are reused and one is written.
    auto cached = _savedTextOfLevel.find(level);
    if (cached == _savedTextOfLevel.end())
      cached = _savedTextOfLevel.emplace(level, Parser::ToJSON(data)).first;
    dict.Items.push_back(
        {Parser::ToSection(level), SLS::Internal::SaveableValueSection{cached->second, tag}});
  }
  SLS::Internal::SaveableValueSection section = Parser::ToSection(dict);
  // Copied before the section is moved into the saver. Together with the flag it lets the
  // destructor offer these records for a load of this text.
  _savedLevelsText = section.ValueString;
  _unchangedSinceSave = true;
  saver.SaveBuiltValue(STORAGE_LEVELS_DATA_KEY, std::move(section));
}

void UserLevelsData::Load(SLS::IStorageLoader& loader) {
  loader.LoadValue(STORAGE_CURRENT_LEVEL_KEY, CurrentLevel);
  loader.LoadValue(STORAGE_CURRENT_WIN_STREAK_KEY, CurrentWinStreak);
  loader.LoadValue(STORAGE_LONGEST_WIN_STREAK_KEY, LongestWinStreak);
  // Reset before the early returns, so a load that fails does not leave texts or a flag that
  // describe older records.
  _savedTextOfLevel.clear();
  _unchangedSinceSave = false;
  const SLS::Internal::SaveableValueSection* stored = loader.StoredValue(STORAGE_LEVELS_DATA_KEY);
  if (!stored || stored->ValueType != SLS::Internal::Utils::ValueTraits<LevelsDict>::Tag()) return;
  std::optional<LevelRecords> records = ReadyLevelRecords::Instance().Take(stored->ValueString);
  if (!records) records = ParseLevelRecords(stored->ValueString);
  if (!records) {
    engine::Log::Warning(
        engine::Format("Stored value under key {0} does not read as {1}; the default is used",
                       STORAGE_LEVELS_DATA_KEY, stored->ValueType));
    // The map stays as it was, empty in a new object, and the flag stays false, so the destructor
    // offers nothing.
    return;
  }
  _levelsToLevelData = std::move(records->Levels);
  _savedTextOfLevel = std::move(records->Texts);
  _savedLevelsText = std::move(records->Text);
  _unchangedSinceSave = true;
}

}  // namespace sumfire::userdata
