#pragma once
// One campaign level: the level the player's data holds as current. Setting up builds the
// formulas, the ship, the answer machinery, the bars, the power-up sections, the data trackers
// and the level's timeline (intro or power-up choice, the wave, and on every fifth level a
// challenger). The timeline starts once the level view's opening has played; when it runs out
// or the ship dies the result is booked, the rewards queued and the result shown.
//
// The state is the game of its timeline (ICampaignLevel) and the level's formula manager.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "formulas/formula_manager.hpp"
#include "framework/world/data_tracker.hpp"
#include "framework/world/game_state.hpp"
#include "gameplay/campaign/campaign_level.hpp"
#include "gameplay/campaign/campaign_level_plan.hpp"
#include "gameplay/campaign/campaign_results.hpp"
#include "gameplay/combat/owned_entities.hpp"
#include "timeline/timeline.hpp"
#include "timeline/timeline_data_tracker.hpp"
#include "userdata/user_levels_data.hpp"

namespace sumfire {
class BasePopupModel;
class BulletSlotsUIModel;
class LivesComp;
class MathInputDataTracker;
class MathInputFieldModel;
class MathQuizInputProxy;
class MathToBulletsManager;
class VsProgressModel;
namespace progression {
class BaseQuestsTracker;
class ItemsProcessor;
class QuestsProgressRecorder;
}  // namespace progression
}  // namespace sumfire

namespace sumfire::gameplay {

class ChallengerEvent;
class LevelProgressUIModel;
class MathGameModel;

class GameplayState : public GameState<MathGameModel>,
                      public ICampaignLevel,
                      public formulas::IFormulaManager {
 public:
  static constexpr int PRE_GAME_SETUP_PERMISSION_CHANNEL = 0;
  static constexpr int INTRO_TIMELINE_EVENT_PERMISSION_CHANNEL = 1;
  static constexpr int CHALLENGER_TIMELINE_EVENT_PERMISSION_CHANNEL = 2;
  static constexpr float LEVEL_CAMERA_SIZE = 5.0f;
  // The view's centre sits a little below the field's centre so the ship stays clear of the
  // answer buttons.
  static constexpr float LEVEL_CAMERA_CENTER_Y = -0.5f;
  // The duel's wider view is centred so that both ships clear the buttons and the top bar.
  static constexpr float DUEL_CAMERA_CENTER_Y = 0.0f;
  static constexpr engine::Vector2 PLAYER_START{0.0f, -2.5f};
  static constexpr float START_MUSIC_VOLUME = 0.8f;
  static constexpr float START_MUSIC_PITCH = 0.5f;
  static constexpr float CHALLENGER_MUSIC_PITCH = 0.65f;
  static constexpr float CHALLENGER_FADE_IN_SECONDS = 1.15f;
  static constexpr float CHALLENGER_FADE_STAY_SECONDS = 0.45f;
  static constexpr float CHALLENGER_FADE_OUT_SECONDS = 0.35f;

  using Timeline = timeline::Timeline<ICampaignLevel>;

  GameplayState();
  ~GameplayState() override;

  // What the events and views read.
  std::shared_ptr<PlayerModel> Player() const override { return _player; }
  std::shared_ptr<TimekeeperModel> Timekeeper() const override;
  std::shared_ptr<CameraModel> Camera() const override;
  const std::shared_ptr<MathInputFieldModel>& GetMathInputFieldModel() const { return _field; }
  const std::shared_ptr<MathToBulletsManager>& GetMathToBulletsManager() const {
    return _mathToBullets;
  }
  const std::shared_ptr<BulletSlotsUIModel>& GetBulletSlotsUIModel() const { return _bulletSlots; }
  const std::shared_ptr<LevelProgressUIModel>& GetLevelProgressUIModel() const {
    return _levelProgress;
  }
  const std::shared_ptr<VsProgressModel>& GetVsProgressModel() const { return _vsProgress; }
  const std::shared_ptr<progression::ItemsProcessor>& GetItemsProcessor() const {
    return _itemsProcessor;
  }
  // The level's quest progress recorder (none before set-up and after the end).
  progression::QuestsProgressRecorder* GetQuestsProgressRecorder() const {
    return _questsRecorder.get();
  }
  const std::shared_ptr<Timeline>& GetTimeline() const { return _timeline; }
  const CampaignLevelPlan& Plan() const { return _plan; }
  std::int32_t LevelRandomSeed() const { return _plan.LevelRandomSeed; }
  formulas::FormulaGlobals::Difficulty FormulaTier() const { return _formulaTier; }
  std::int32_t EnemiesInLevel() const { return _plan.Figures.EnemiesInLevel; }
  float DelayAfterEachEnemy() const { return _plan.Figures.DelayAfterEachEnemy; }
  float EnemySpeed() const { return _plan.Figures.EnemySpeed; }
  // The timeline's current event, or none.
  std::shared_ptr<timeline::ITimelineEvent> GetCurrentEvent() const;
  // The booked result once the level is over.
  const std::optional<CampaignVictory>& Victory() const { return _victory; }
  const std::optional<CampaignDefeat>& Defeat() const { return _defeat; }
  bool IsOver() const { return _victory.has_value() || _defeat.has_value(); }

  // ICampaignLevel
  void SetAnswersToBulletsActive(bool active) override;
  engine::Event<bool>& AnswerGivenEvent() override { return _answerGivenEvent; }
  void KeepEntity(const std::shared_ptr<EntityModel>& entity) override;
  bool OpenPowerUpSelection(std::function<void()> closed) override;
  void ClosePowerUpSelection() override;

  // IFormulaManager
  bool HasFormulas() const override;
  formulas::FormulaCalcResult UseNextFormula() override;

  void StartTimeline();
  void SetNewCampaignRank(std::int32_t level);

 protected:
  void OnSetupState() override;
  void OnStartState() override;
  void OnEndState() override;

 private:
  userdata::UserData* UserData() const;
  void PlayMusic(const char* path, float volume, float pitch);
  void OnTimelineEventStarting(const std::shared_ptr<timeline::IReadableTimelineEvent>& event);
  void OnTimelineEventEnded(const std::shared_ptr<timeline::IReadableTimelineEvent>& event);
  void OnChallengerStarting(const std::shared_ptr<ChallengerEvent>& challenger);
  void SetCameraCenterY(float y);
  void CreateDuelBar();
  void UnlinkDuelBar();
  void DestroyDuelBar();
  void OnPlayerDamaged(LivesComp* lives);
  void OnTimelineEnd();
  void OnLevelStateChanged(int level, userdata::UserLevelsData::LevelState state);
  void OnPopupOpened(BasePopupModel* popup);
  void OnLastPopupClosed(BasePopupModel* popup);
  // The level's quest progress recorder and the five quest trackers.
  void CreateQuestTrackers();
  void CleanQuestTrackers();
  // The quest popups of the quests that moved, then the victory or defeat popup.
  void RequestResultPopup();

  engine::LifeToken _life;
  float _cameraSizeBeforeLevel = LEVEL_CAMERA_SIZE;
  float _cameraYBeforeLevel = 0.0f;
  CampaignLevelPlan _plan;
  std::shared_ptr<formulas::FormulaPoolManager> _formulas;
  formulas::FormulaGlobals::Difficulty _formulaTier =
      formulas::FormulaGlobals::Difficulty::Beginner;
  std::shared_ptr<PlayerModel> _player;
  std::shared_ptr<Timeline> _timeline;
  std::shared_ptr<MathInputFieldModel> _field;
  std::shared_ptr<MathQuizInputProxy> _proxy;
  std::shared_ptr<BulletSlotsUIModel> _bulletSlots;
  std::shared_ptr<LevelProgressUIModel> _levelProgress;
  std::shared_ptr<VsProgressModel> _vsProgress;
  std::shared_ptr<MathToBulletsManager> _mathToBullets;
  std::shared_ptr<progression::ItemsProcessor> _itemsProcessor;
  std::unique_ptr<TimelineDataTracker<ICampaignLevel>> _timelineTracker;
  std::unique_ptr<MathInputDataTracker> _answerTracker;
  std::unique_ptr<progression::QuestsProgressRecorder> _questsRecorder;
  std::vector<std::unique_ptr<progression::BaseQuestsTracker>> _questTrackers;
  OwnedEntities<EntityModel> _eventEntities;
  std::shared_ptr<BasePopupModel> _powerUpPopup;
  std::function<void()> _powerUpClosed;
  engine::EventSource<bool> _answerGivenEvent;
  std::optional<CampaignVictory> _victory;
  std::optional<CampaignDefeat> _defeat;

  engine::Subscription _playerDamaged;
  engine::Subscription _answerGiven;
  engine::Subscription _levelStateChanged;
  engine::Subscription _timelineStarting;
  engine::Subscription _timelineEnded;
  engine::Subscription _timelineEndReached;
  engine::Subscription _timelineTrackerEnded;
  engine::Subscription _answerTrackerEnded;
  engine::Subscription _popupOpened;
  engine::Subscription _lastPopupClosed;
};

}  // namespace sumfire::gameplay
