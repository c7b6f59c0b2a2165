#pragma once
// The campaign part of the player's data: the level to play next, win streaks and one record
// per level ever started.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/event.hpp"
#include "framework/core/type.hpp"
#include "saveload/internal/utils/insertion_ordered_map.hpp"
#include "saveload/storage_interfaces.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "userdata/math_input_track_data.hpp"

namespace sumfire::userdata {
namespace SLS = Orlo::SaveLoadSystem;

class UserLevelsData final : public SLS::ISaveableLoad {
 public:
  class LevelData {
   public:
    enum class LevelState : std::int32_t { NotReached = 0, Playing = 1, Beaten = 2, Skipped = 3 };

    class PlayData {
     public:
      PlayData() = default;
      PlayData(std::int32_t rank, float rankXP) : _rank(rank), _rankXP(rankXP) {}
      std::vector<TimelineEventTrackData> EventTrackData;
      std::vector<MathInputTrackData> MathTrackData;
      std::int32_t Rank() const { return _rank; }
      float RankXP() const { return _rankXP; }

     private:
      template <typename>
      friend struct Orlo::SaveLoadSystem::Internal::Utils::RecordTraits;
      std::int32_t _rank = 0;
      float _rankXP = 0;
    };

    LevelData() = default;
    explicit LevelData(std::int32_t level) : Level(level) {}

    std::int32_t Level = 0;
    LevelState RecordedLevelState = LevelState::NotReached;
    std::int32_t LossCount = 0;

    std::int32_t PlayAmount() const {
      return _allPlayData ? static_cast<std::int32_t>(_allPlayData->size()) : 0;
    }
    std::vector<PlayData> AllPlayData() const {
      return _allPlayData ? *_allPlayData : std::vector<PlayData>{};
    }
    void AddPlay(PlayData play);
    // Append to the latest play; nothing when the level has no play yet.
    void AddEventDataToPlay(const TimelineEventTrackData& eventTrackData);
    void AddMathInputDataToPlay(const MathInputTrackData& mathInputTrackData);
    // The mean experience over the plays; 0 for a level never played.
    float GetAverageRankXPInLevel() const;
    std::vector<TimelineEventTrackData> GetTrackDataOfEventType(const Type& eventType) const;
    std::vector<TimelineEventTrackData> GetTrackDataOfEventType(int play,
                                                                const Type& eventType) const;

    services::LevelAnalyticsData ToAnalyticsData() const;
    static const char* LevelStateName(LevelState state);

   private:
    template <typename>
    friend struct Orlo::SaveLoadSystem::Internal::Utils::RecordTraits;
    std::optional<std::vector<PlayData>> _allPlayData;
  };
  using LevelState = LevelData::LevelState;

  static constexpr std::int32_t MILESTONE_COUNT = 5;
  static constexpr const char* STORAGE_CURRENT_LEVEL_KEY = "CurrentLevelKey";
  static constexpr const char* STORAGE_CURRENT_WIN_STREAK_KEY = "CurrentWinStreakKey";
  static constexpr const char* STORAGE_LONGEST_WIN_STREAK_KEY = "LongestWinStreakKey";
  static constexpr const char* STORAGE_LEVELS_DATA_KEY = "LevelsDataKey";

  std::int32_t CurrentLevel = 0;
  std::int32_t CurrentWinStreak = 0;
  std::int32_t LongestWinStreak = 0;

  engine::Event<int, LevelState>& LevelStateChangedEvent() { return _levelStateChangedEvent; }
  engine::Event<int, int>& LevelProgressedEvent() { return _levelProgressedEvent; }

  static std::int32_t GetNextMilestoneForLevel(std::int32_t level);
  static std::int32_t GetPreviousMilestoneForLevel(std::int32_t level);
  std::int32_t NextMilestone() const { return GetNextMilestoneForLevel(CurrentLevel); }
  std::int32_t PreviousMilestone() const { return GetPreviousMilestoneForLevel(CurrentLevel); }

  std::int32_t ProgressToNextLevel(bool isSkip);
  void AddLevelPlayAmount(std::int32_t rank, float rankXP) {
    AddLevelPlayAmount(CurrentLevel, rank, rankXP);
  }
  void AddLevelPlayAmount(std::int32_t level, std::int32_t rank, float rankXP);
  void AddLevelLostCounter() { AddLevelLostCounter(CurrentLevel); }
  void AddLevelLostCounter(std::int32_t level);
  void AddEventTrackDataToLevel(const TimelineEventTrackData& data) {
    AddEventTrackDataToLevel(CurrentLevel, data);
  }
  void AddEventTrackDataToLevel(std::int32_t level, const TimelineEventTrackData& data);
  void AddMathInputDataToLevel(const MathInputTrackData& data) {
    AddMathInputDataToLevel(CurrentLevel, data);
  }
  void AddMathInputDataToLevel(std::int32_t level, const MathInputTrackData& data);

  LevelData GetLevelData() const { return GetLevelData(CurrentLevel); }
  LevelData GetLevelData(std::int32_t level) const;
  void SetLevelData(std::int32_t level, LevelData data);
  void SetLevelState(std::int32_t level, LevelState state);
  std::vector<LevelData> GetAllLevelData() const;
  std::int32_t GetTotalRecordedLevelsInState(LevelState state) const;

  static constexpr const char* TYPE_TAG = "UserLevelsData";

  // Parses the level records of a player's save data ahead of its load (on the save writer's
  // thread at start), so that load does not parse them. Thread-safe; touches no player data.
  static void PrepareFromSaveData(const SLS::Internal::SaveData& data);

  UserLevelsData() = default;
  // Hands its records to the next load of the same stored text when nothing changed since the
  // last load or save (a scene switch), so they are not parsed again.
  ~UserLevelsData() override;
  UserLevelsData(const UserLevelsData&) = delete;
  UserLevelsData& operator=(const UserLevelsData&) = delete;

  void Save(SLS::IStorageSaver& saver) override;
  void Load(SLS::IStorageLoader& loader) override;
  void LoadingCompleted() override {}

 private:
  void Changed(std::int32_t level) {
    _savedTextOfLevel.erase(level);
    _unchangedSinceSave = false;
  }

  SLS::InsertionOrderedMap<std::int32_t, LevelData> _levelsToLevelData;
  // The stored text of each record as last saved: a save writes only changed records anew
  // (the play history grows with every level and is saved on every scene switch).
  std::unordered_map<std::int32_t, std::string> _savedTextOfLevel;
  // The stored text of the whole map as last loaded or saved, and whether the map is still what
  // it holds.
  std::string _savedLevelsText;
  bool _unchangedSinceSave = false;
  engine::EventSource<int, LevelState> _levelStateChangedEvent;
  engine::EventSource<int, int> _levelProgressedEvent;
};

}  // namespace sumfire::userdata

// Stored fields of the records, in declaration order.
template <>
struct Orlo::SaveLoadSystem::Internal::Utils::RecordTraits<sumfire::TimelineEventTrackData> {
  static constexpr const char* Tag = "TimelineEventTrackData";
  static constexpr auto Fields = std::make_tuple(
      Field("UnscaledTimeSpentInEvent", &sumfire::TimelineEventTrackData::UnscaledTimeSpentInEvent),
      Field("ScaledTimeSpentInEvent", &sumfire::TimelineEventTrackData::ScaledTimeSpentInEvent));
};
template <>
struct Orlo::SaveLoadSystem::Internal::Utils::RecordTraits<sumfire::MathInputTrackData> {
  static constexpr const char* Tag = "MathInputTrackData";
  static constexpr auto Fields =
      std::make_tuple(Field("EquationString", &sumfire::MathInputTrackData::EquationString),
                      Field("Answer", &sumfire::MathInputTrackData::Answer),
                      Field("FakeAnswers", &sumfire::MathInputTrackData::FakeAnswers),
                      Field("TimeToGiveAnswer", &sumfire::MathInputTrackData::TimeToGiveAnswer),
                      Field("UserAnswer", &sumfire::MathInputTrackData::UserAnswer));
};
template <>
struct Orlo::SaveLoadSystem::Internal::Utils::RecordTraits<
    sumfire::userdata::UserLevelsData::LevelData::PlayData> {
  using T = sumfire::userdata::UserLevelsData::LevelData::PlayData;
  static constexpr const char* Tag = "UserLevelsData.LevelData.PlayData";
  static constexpr auto Fields = std::make_tuple(
      Field("EventTrackData", &T::EventTrackData), Field("MathTrackData", &T::MathTrackData),
      Field("_rank", &T::_rank), Field("_rankXP", &T::_rankXP));
};
template <>
struct Orlo::SaveLoadSystem::Internal::Utils::RecordTraits<
    sumfire::userdata::UserLevelsData::LevelData> {
  using T = sumfire::userdata::UserLevelsData::LevelData;
  static constexpr const char* Tag = "UserLevelsData.LevelData";
  static constexpr auto Fields = std::make_tuple(
      Field("Level", &T::Level), Field("RecordedLevelState", &T::RecordedLevelState),
      Field("LossCount", &T::LossCount), Field("_allPlayData", &T::_allPlayData));
};
