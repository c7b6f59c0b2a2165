/*
 * Runs a campaign level as a chain of timeline slots and turns its outcome into a booked result.
 * Setup makes the plan first and builds the formulas, ship, timeline, input field and trackers
 * from it; StartTimeline then enters the first slot. Each ending event comes back to
 * OnTimelineEventEnded, which moves the timeline on, while a death jumps past the last slot; both
 * routes meet in OnTimelineEnd. Scenes that must finish before play goes on are awaited through
 * permission channels, and delayed callbacks test the shared lifetime before touching the state.
 * OnEndState takes everything down, listeners first.
 */
#include "gameplay/campaign_scene/gameplay_state.hpp"

#include <algorithm>
#include <utility>

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/widgets.hpp"
#include "formulas/bullets/answer_item_sections.hpp"
#include "formulas/bullets/math_to_bullets_manager.hpp"
#include "formulas/input/math_input_data_tracker.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "formulas/input/math_quiz_input_proxy.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/camera_model.hpp"
#include "gameplay/campaign/campaign_rank.hpp"
#include "gameplay/campaign/challenger_event.hpp"
#include "gameplay/campaign/intro_gameplay_event.hpp"
#include "gameplay/campaign/level_progress_ui_model.hpp"
#include "gameplay/campaign/power_up_selection_event.hpp"
#include "gameplay/campaign/spawn_mobs_event.hpp"
#include "gameplay/campaign_scene/math_game_model.hpp"
#include "gameplay/combat/bullet_slots.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"
#include "progression/items_processor.hpp"
#include "progression/quests/quest_globals.hpp"
#include "progression/quests/quest_trackers.hpp"
#include "progression/quests/quests_progress_recorder.hpp"
#include "progression/rewards_processor.hpp"
#include "progression/skin_utils.hpp"
#include "scenes/overlay_color_manager.hpp"
#include "scenes/popup_time.hpp"
#include "ui/popups/base_popup_model.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/powerups/power_ups_usage_popup_model.hpp"
#include "ui/quests/quest_popup_model.hpp"
#include "ui/results/victory_popup_model.hpp"
#include "userdata/user_data.hpp"
#include "versus/duel/vs_progress.hpp"

namespace sumfire::gameplay {

using LevelState = userdata::UserLevelsData::LevelState;

GameplayState::GameplayState() = default;

GameplayState::~GameplayState() {
  // Ended before the members are destroyed, so a callback that fires during their destruction, or
  // later, finds the lifetime over and leaves the state alone.
  _life.End();
}

// Hands out a non-owning pointer, null while there is no parent game or the game holds no user
// data. The methods below fetch it anew and test it instead of storing it.
userdata::UserData* GameplayState::UserData() const {
  MathGameModel* game = ParentGame();
  return game ? game->GetUserData().get() : nullptr;
}

std::shared_ptr<TimekeeperModel> GameplayState::Timekeeper() const {
  MathGameModel* game = ParentGame();
  return game ? game->GetTimekeeperModel() : nullptr;
}

std::shared_ptr<CameraModel> GameplayState::Camera() const {
  MathGameModel* game = ParentGame();
  return game ? game->GetCameraModel() : nullptr;
}

std::shared_ptr<timeline::ITimelineEvent> GameplayState::GetCurrentEvent() const {
  return _timeline ? _timeline->CurrentEvent() : nullptr;
}

bool GameplayState::HasFormulas() const {
  return _formulas && _formulas->HasFormulas();
}

formulas::FormulaCalcResult GameplayState::UseNextFormula() {
  // Needs the pool that OnSetupState builds, so ask HasFormulas first; it also answers false when
  // there is no pool at all.
  return _formulas->UseNextFormula();
}

// Builds the level in dependency order: the plan feeds the formulas and the slots, the timeline
// feeds the progress bar and the trackers, and the field feeds the proxy and then the bullet
// manager. Without a game or user data it returns before creating anything, which is why the other
// methods test their members for null.
void GameplayState::OnSetupState() {
  MathGameModel* game = ParentGame();
  userdata::UserData* userData = UserData();
  if (game == nullptr || userData == nullptr) return;
  const std::shared_ptr<TimekeeperModel> clock = game->GetTimekeeperModel();
  const std::shared_ptr<AudioManagerModel> audio = game->GetAudioManagerModel();
  const auto& levels = userData->LevelsData();

  // 1. The camera of the level.
  if (const auto& camera = game->GetCameraModel()) {
    // Read before the level's own values go in; OnEndState needs the old size to put it back.
    _cameraSizeBeforeLevel = camera->OrthographicSize();
    _cameraYBeforeLevel = camera->GetModelTransform()->Position().y;
    camera->SetOrtographicSize(LEVEL_CAMERA_SIZE);
    camera->GetModelTransform()->SetPosY(LEVEL_CAMERA_CENTER_Y);
  }

  // 2, 4 and the challenger choice of 5: the level's figures and plan.
  const bool challengerTracked =
      !levels->GetLevelData().GetTrackDataOfEventType(Type::Of<ChallengerEvent>()).empty();
  // The tracked flag is true once the current level's saved data holds a challenger record, such
  // as the timeline tracker of step 11 adds. The plan has to exist before anything below, since
  // the formula index, random seed, opening, enemy figures and challenger are read from it.
  _plan = CampaignLevelPlan::ForCurrentLevel(*userData, challengerTracked);
  // 2. The formulas of the level (a faulty formula file stops the setup with its error).
  formulas::CampaignLevelFormulas levelFormulas =
      formulas::CampaignLevelFormulas::Create(_plan.LevelIndex);
  _formulas = std::move(levelFormulas.Manager);
  _formulaTier = levelFormulas.Tier;

  // 3. The ship.
  PlayerModel::Settings settings;
  settings.RegisterForMathToBullets = true;
  settings.StartPosition = PLAYER_START;
  const auto& equipped = userData->InventoryData()->SkinIDEquiped();
  // With no skin equipped the optional is empty and the default skin is used, so there is a ship
  // in either case.
  _player = MakeEntity<PlayerModel>(equipped.value_or(progression::SkinUtils::DEFAULT_SKIN_ID),
                                    clock, settings);
  _player->SetRegisteredForUI(false);
  if (const auto& lives = _player->Lives()) {
    _playerDamaged = lives->DamagedEvent().Subscribe(
        _life, [this](LivesComp* damaged, int, BaseModel*) { OnPlayerDamaged(damaged); });
  }

  // 5. The timeline.
  std::vector<std::shared_ptr<Timeline::Slot>> slots;
  // Slots are played in the order they are pushed: the opening at index 0, the wave at 1 and, if
  // planned, the challenger at 2. OnPlayerDamaged relies on the slot count as the position past
  // the end, which is 2 without a challenger and 3 with one.
  auto slot = [](timeline::PotentialEvent event) {
    return std::make_shared<Timeline::Slot>(std::move(event));
  };
  // Exactly one opening is pushed, so the wave keeps index 1 whichever is chosen.
  if (_plan.LevelOpening == CampaignLevelPlan::Opening::Intro) {
    slots.push_back(slot(timeline::PotentialEvent::Create<IntroGameplayEvent>(
        std::make_shared<timeline::BaseTimelineEventData>())));
  } else {
    slots.push_back(slot(timeline::PotentialEvent::Create<PowerUpSelectionEvent>(
        std::make_shared<timeline::BaseTimelineEventData>())));
  }
  // A single spawn entry describes the whole wave, so one delay and one speed hold for all its
  // enemies.
  slots.push_back(
      slot(timeline::PotentialEvent::Create<SpawnMobsEvent>(std::make_shared<SpawnMobsEventData>(
          std::vector<SpawnData>{{_plan.Figures.EnemiesInLevel, _plan.Figures.DelayAfterEachEnemy,
                                  _plan.Figures.EnemySpeed}}))));
  if (_plan.Challenger) {
    slots.push_back(slot(timeline::PotentialEvent::Create<ChallengerEvent>(
        std::make_shared<ChallengerEventEventData>(_plan.Challenger->SkinID,
                                                   _plan.Challenger->Difficulty,
                                                   _plan.Challenger->SideHitsGoal))));
  }
  // The timeline is given a raw pointer to this state as its game and does not keep it alive, so
  // OnEndState lets go of the timeline while the state still exists.
  _timeline = std::make_shared<Timeline>(this, slots);

  // 6. The answer machinery and the bars.
  _field = MakeModel<MathInputFieldModel>(clock, audio, _plan.LevelRandomSeed);
  _proxy = std::make_shared<MathQuizInputProxy>(_field, _formulas);
  _bulletSlots = MakeModel<BulletSlotsUIModel>(audio);
  _levelProgress = MakeModel<LevelProgressUIModel>(*_timeline);
  CreateDuelBar();
  _mathToBullets = std::make_shared<MathToBulletsManager>(clock, _proxy);
  // Starts switched off, so answers load no bullets until SetAnswersToBulletsActive turns the
  // manager on.
  _mathToBullets->SetActive(false);
  // After the manager (through the proxy) loaded the gun for the answer.
  _answerGiven = _field->AnswerGivenEvent().Subscribe(
      _life, [this](bool right, float, const MathInputFieldModel::MathInputInfoData&,
                    const formulas::FormulaCalcResult&) { _answerGivenEvent.Raise(right); });

  // 7. The power-up sections, in this order.
  _itemsProcessor = std::make_shared<progression::ItemsProcessor>(
      userData->InventoryData(), std::vector<std::shared_ptr<progression::BaseItemProcessSection>>{
                                     std::make_shared<ExtraBulletsGainFeaturePS>(_mathToBullets),
                                     std::make_shared<FakeAnsersModifierPS>(_field),
                                     std::make_shared<ErrorTimeOverrideFeaturePS>(_mathToBullets)});

  // 8. Rank experience when the level is beaten or skipped.
  _levelStateChanged = levels->LevelStateChangedEvent().Subscribe(
      _life, [this](int level, LevelState state) { OnLevelStateChanged(level, state); });

  // 9. Quests.
  CreateQuestTrackers();

  // 10. The timeline's course.
  _timelineStarting = _timeline->TimelineEventStartingEvent().Subscribe(
      _life, [this](const std::shared_ptr<timeline::IReadableTimelineEvent>& event) {
        OnTimelineEventStarting(event);
      });
  _timelineEnded = _timeline->TimelineEventEndedEvent().Subscribe(
      _life, [this](const std::shared_ptr<timeline::IReadableTimelineEvent>& event) {
        OnTimelineEventEnded(event);
      });
  _timelineEndReached =
      _timeline->TimelineEndReachedEvent().Subscribe(_life, [this] { OnTimelineEnd(); });

  // 11. The level's play data.
  std::weak_ptr<userdata::UserLevelsData> weakLevels = levels;
  // The two record handlers capture only a weak pointer to the levels data and not the state, so
  // they need no lifetime test; if the levels data is gone the record is dropped.
  _timelineTracker = std::make_unique<TimelineDataTracker<ICampaignLevel>>(_timeline, clock);
  _timelineTrackerEnded = _timelineTracker->EndedTrackingEvent().Subscribe(
      [weakLevels](const TimelineEventTrackData& record) {
        if (auto l = weakLevels.lock()) l->AddEventTrackDataToLevel(record);
      });
  _answerTracker = std::make_unique<MathInputDataTracker>(_field, clock);
  _answerTrackerEnded = _answerTracker->EndedTrackingEvent().Subscribe(
      [weakLevels](const MathInputTrackData& record) {
        if (auto l = weakLevels.lock()) l->AddMathInputDataToLevel(record);
      });

  // 12. Popups slow or pause play.
  if (const auto& popups = game->GetPopupManagerModel()) {
    _popupOpened = popups->OpenedPopupEvent().Subscribe(
        _life, [this](BasePopupModel* popup) { OnPopupOpened(popup); });
    _lastPopupClosed = popups->LastPopupClosedEvent().Subscribe(
        _life, [this](BasePopupModel* popup) { OnLastPopupClosed(popup); });
  }
}

// Level music goes through this one place and one station, so a new call takes over from the loop
// before it. Without a game or an audio manager it does nothing.
void GameplayState::PlayMusic(const char* path, float volume, float pitch) {
  MathGameModel* game = ParentGame();
  if (game == nullptr || !game->GetAudioManagerModel()) return;
  game->GetAudioManagerModel()->PlaySoloAudio(path, AudioGlobals::MUSIC_STATION, volume, pitch);
}

void GameplayState::OnStartState() {
  // The loop begins subdued, at volume 0.8 and pitch 0.5. When the wave starts,
  // OnTimelineEventStarting plays the same loop again with both at 1.0.
  PlayMusic(AudioGlobals::MUSIC_GAMEPLAY_LOOP, START_MUSIC_VOLUME, START_MUSIC_PITCH);
  engine::Lifetime life = _life;
  if (const auto& permitter = GetMethodPermitter()) {
    // The view holds this channel until its opening zoom ends, so the timeline waits for it. The
    // callback may therefore run much later, and it carries a copy of the lifetime to find out
    // whether the state is still there.
    permitter->ExecuteWhenPermitted(PRE_GAME_SETUP_PERMISSION_CHANNEL, [this, life] {
      if (life.Alive()) StartTimeline();
    });
  }
}

void GameplayState::StartTimeline() {
  userdata::UserData* userData = UserData();
  if (userData == nullptr || !_timeline) return;
  // The attempt is counted before the first event starts, with the rank and experience the player
  // brings into the level, before a win or skip can change them.
  userData->LevelsData()->AddLevelPlayAmount(userData->StatsData()->CampaignRank(),
                                             userData->StatsData()->CampaignRankXP());
  _timeline->Up();
}

void GameplayState::OnTimelineEventStarting(
    const std::shared_ptr<timeline::IReadableTimelineEvent>& event) {
  if (!event) return;
  const Type eventClass = event->EventClass();
  if (eventClass == Type::Of<SpawnMobsEvent>()) {
    PlayMusic(AudioGlobals::MUSIC_GAMEPLAY_LOOP, 1.0f, 1.0f);
  } else if (eventClass == Type::Of<IntroGameplayEvent>()) {
    // There is no callback because nothing here waits for the intro. Asking is enough: the request
    // raises the event on which the view starts its intro scene.
    if (const auto& permitter = GetMethodPermitter())
      permitter->ExecuteWhenPermitted(INTRO_TIMELINE_EVENT_PERMISSION_CHANNEL, nullptr);
  } else if (eventClass == Type::Of<ChallengerEvent>()) {
    OnChallengerStarting(std::dynamic_pointer_cast<ChallengerEvent>(event));
  }
}

// Two permitters are chained here. The challenger's own start channel is blocked first, then the
// state asks for its challenger channel, which the view blocks while its cinematic plays. When the
// view releases that one, the callback below runs and in turn releases the event. Asking before
// blocking would let the duel begin under the cinematic.
void GameplayState::OnChallengerStarting(const std::shared_ptr<ChallengerEvent>& challenger) {
  if (!challenger || !challenger->GetMethodPermitter()) return;
  MethodPermitter::Signaller release;
  challenger->GetMethodPermitter()->BlockPermission(ChallengerEvent::EVENT_START_PERMISSION_CHANNEL,
                                                    release);
  // The combat loop plays at pitch 0.65 during the cinematic and is started again at 1.0 once the
  // duel may begin.
  PlayMusic(AudioGlobals::MUSIC_COMBAT_SHORT_LOOP, 1.0f, CHALLENGER_MUSIC_PITCH);
  SetCameraCenterY(DUEL_CAMERA_CENTER_Y);
  if (_vsProgress)
    _vsProgress->LinkToVersusGameplayManager(challenger->GetHitVersusGameplayManager());
  engine::Lifetime life = _life;
  if (const auto& permitter = GetMethodPermitter()) {
    permitter->ExecuteWhenPermitted(CHALLENGER_TIMELINE_EVENT_PERMISSION_CHANNEL,
                                    [this, life, release] {
                                      if (!life.Alive()) return;
                                      PlayMusic(AudioGlobals::MUSIC_COMBAT_SHORT_LOOP, 1.0f, 1.0f);
                                      release();
                                    });
  }
}

// Moves the view between the level centre at -0.5 and the duel centre at 0. The local shared
// pointer keeps the model in memory during the call, but a model can be destroyed while still
// referenced, hence the second test.
void GameplayState::SetCameraCenterY(float y) {
  if (std::shared_ptr<CameraModel> camera = Camera(); camera && !camera->IsDestroyed())
    camera->GetModelTransform()->SetPosY(y);
}

// One bar model serves the whole level. It is made without a duel, linked when a challenger
// starts, unlinked when an event ends and destroyed in OnEndState.
void GameplayState::CreateDuelBar() {
  _vsProgress = MakeModel<VsProgressModel>(nullptr);
}

void GameplayState::UnlinkDuelBar() {
  if (_vsProgress) _vsProgress->EmptyGameplayManagerLink();
}

void GameplayState::DestroyDuelBar() {
  if (_vsProgress) DestroyNow(*_vsProgress);
}

// Keeps the timeline going: it advances only when Up is called, either at once or, ahead of a
// challenger, from the end of a fade to black.
void GameplayState::OnTimelineEventEnded(
    const std::shared_ptr<timeline::IReadableTimelineEvent>& event) {
  if (event && event->EventClass() == Type::Of<ChallengerEvent>())
    SetCameraCenterY(LEVEL_CAMERA_CENTER_Y);
  UnlinkDuelBar();
  if (!_timeline) return;
  // Looks one slot ahead without entering it. When the wave at index 1 ends, this reads index 2,
  // where a planned challenger sits.
  const auto next = _timeline->GetCurrentlyPotentialEvent(_timeline->TimelinePosition() + 1);
  MathGameModel* game = ParentGame();
  const auto& overlay = game ? game->GetOverlayColorManagerModel() : nullptr;
  if (next && next->TimelineEventType.Class == Type::Of<ChallengerEvent>() && overlay) {
    engine::Lifetime life = _life;
    std::weak_ptr<OverlayColorManagerModel> weakOverlay = overlay;
    OverlayRequestData fadeIn =
        OverlayRequestData::InEffect(engine::Color::Black(), CHALLENGER_FADE_IN_SECONDS);
    // Up waits until the screen is black, so the camera move and the change of music in
    // OnChallengerStarting happen out of sight. With 1.15 seconds in, 0.45 held and 0.35 out, the
    // whole fade takes 1.95 seconds, and the challenger's slot is entered after the first 1.15.
    fadeIn.EndOverlayCallback = [this, life, weakOverlay] {
      if (!life.Alive() || !_timeline) return;
      if (auto o = weakOverlay.lock())
        o->RequestOverlay(OverlayRequestData::OutEffect(
            engine::Color::Black(), CHALLENGER_FADE_STAY_SECONDS, CHALLENGER_FADE_OUT_SECONDS));
      _timeline->Up();
    };
    overlay->RequestOverlay(fadeIn);
    // The fade's callback makes the step in this case; falling through would advance the timeline
    // twice.
    return;
  }
  _timeline->Up();
}

void GameplayState::OnPlayerDamaged(LivesComp* lives) {
  // A hit that leaves lives, say from 3 to 2, changes nothing here. At zero the level ends once,
  // since IsOver turns away further hits after a result is booked.
  if (lives == nullptr || lives->Amount() > 0 || !_timeline || IsOver()) return;
  // Past the last slot: the current event is left without its ending effect and no event
  // starts, so the end of the level is run here.
  _timeline->SetNewTimelinePosition(static_cast<int>(_timeline->EventSlots().size()));
  OnTimelineEnd();
}

// Reached both from the timeline running out and from the ship's death. The IsOver test makes the
// first call decide, so a level is booked as a victory or a defeat but not both, and not twice.
void GameplayState::OnTimelineEnd() {
  userdata::UserData* userData = UserData();
  if (userData == nullptr || IsOver()) return;
  const bool alive = _player && _player->Lives() && _player->Lives()->IsAlive();
  if (alive) {
    _victory = CampaignResults::BookVictory(*userData);
  } else {
    _defeat = CampaignResults::BookDefeat(*userData);
  }
  // Comes after booking because the popup is chosen and filled from the stored result.
  RequestResultPopup();
}

void GameplayState::OnLevelStateChanged(int level, LevelState state) {
  if (state == LevelState::Beaten || state == LevelState::Skipped) SetNewCampaignRank(level);
}

// Works from the answer totals that the input field has gathered, so it has to run while the field
// still exists. The loss count is taken from the level passed in, the one whose state changed, and
// not from whichever level is current by then.
void GameplayState::SetNewCampaignRank(std::int32_t level) {
  userdata::UserData* userData = UserData();
  if (userData == nullptr || !_field) return;
  const auto& info = _field->InputInfoData();
  const auto& stats = userData->StatsData();
  stats->SetUserCampaignRankXP(CampaignRank::NewRankXP(
      stats->CampaignRankXP(), info.TotalCorrectAnswers, info.TotalIncorrectAnswers,
      _plan.Figures.EnemiesInLevel, userData->LevelsData()->GetLevelData(level).LossCount));
}

void GameplayState::OnPopupOpened(BasePopupModel* popup) {
  const std::shared_ptr<TimekeeperModel> clock = Timekeeper();
  if (popup != nullptr && clock) PopupTime::Opened(*clock, *popup);
}

// Time is put right first, for whichever popup was last. Only if that popup is the power-up
// choice, compared by address, does the waiting event get its callback.
void GameplayState::OnLastPopupClosed(BasePopupModel* popup) {
  if (const std::shared_ptr<TimekeeperModel> clock = Timekeeper()) PopupTime::LastClosed(*clock);
  if (popup != nullptr && _powerUpPopup && popup == _powerUpPopup.get()) {
    _powerUpPopup.reset();
    // The callback is moved out and the member emptied before the call, so that a callback which
    // opens another selection does not have its new popup and callback wiped afterwards. A
    // moved-from function has no guaranteed content, hence the explicit null.
    std::function<void()> closed = std::move(_powerUpClosed);
    _powerUpClosed = nullptr;
    if (closed) closed();
  }
}

void GameplayState::SetAnswersToBulletsActive(bool active) {
  if (_mathToBullets) _mathToBullets->SetActive(active);
}

void GameplayState::KeepEntity(const std::shared_ptr<EntityModel>& entity) {
  // Entities handed over by events stay held here until OnEndState destroys them together.
  _eventEntities.Hold(entity);
}

// On false nothing has been opened or stored and the callback will not be called, so the caller
// has to carry on by itself. On true the callback runs once this popup closes as the last one
// open.
bool GameplayState::OpenPowerUpSelection(std::function<void()> closed) {
  MathGameModel* game = ParentGame();
  userdata::UserData* userData = UserData();
  if (game == nullptr || userData == nullptr || !game->GetPopupManagerModel()) return false;
  // Held weakly so that an open popup does not keep the processor alive; an item used after it is
  // gone is not processed.
  std::weak_ptr<progression::ItemsProcessor> items = _itemsProcessor;
  _powerUpPopup = MakeModel<PowerUpsUsagePopupModel>(
      userData->WalletData(), userData->InventoryData(), [items](const data::ItemData& item) {
        if (auto processor = items.lock()) processor->TryProcess(item);
      });
  // Stored before the popup is requested, so a close that follows straight away already finds its
  // callback.
  _powerUpClosed = std::move(closed);
  game->GetPopupManagerModel()->RequestPopup(_powerUpPopup);
  return true;
}

// Closes the choice without telling the opener. The callback is dropped and the member emptied
// before Close, so OnLastPopupClosed no longer recognises the popup and only puts the time right.
void GameplayState::ClosePowerUpSelection() {
  _powerUpClosed = nullptr;
  if (std::shared_ptr<BasePopupModel> popup = std::move(_powerUpPopup)) popup->Close();
  _powerUpPopup.reset();
}

// Has to follow the creation of the timeline, which the challenger tracker is given. The other
// trackers work from the player's data alone.
void GameplayState::CreateQuestTrackers() {
  userdata::UserData* userData = UserData();
  if (userData == nullptr) return;
  const auto& quests = userData->QuestsData();
  _questsRecorder = std::make_unique<progression::QuestsProgressRecorder>(quests);
  _questTrackers.push_back(
      std::make_unique<progression::ChallengerQuestsTracker>(quests, _timeline));
  _questTrackers.push_back(
      std::make_unique<progression::LevelQuestsTracker>(quests, userData->LevelsData()));
  _questTrackers.push_back(std::make_unique<progression::EnemyKillQuestsTracker>(quests));
  _questTrackers.push_back(
      std::make_unique<progression::ItemUsageQuestsTracker>(quests, userData->InventoryData()));
  _questTrackers.push_back(
      std::make_unique<progression::ProcessRewardQuestsTracker>(quests, userData->RewardsData()));
}

// Trackers are detached before they are deleted, and the recorder goes after them. Calling this
// when none were created is harmless, as the list is empty and the recorder null.
void GameplayState::CleanQuestTrackers() {
  for (const auto& tracker : _questTrackers) tracker->Clean();
  _questTrackers.clear();
  if (_questsRecorder) _questsRecorder->Clean();
  _questsRecorder.reset();
}

// Needs the result to be booked already. Quest popups are requested ahead of the result popup, so
// the order of these calls sets the order of the requests.
void GameplayState::RequestResultPopup() {
  MathGameModel* game = ParentGame();
  userdata::UserData* userData = UserData();
  if (game == nullptr || userData == nullptr || !game->GetPopupManagerModel()) return;
  const std::shared_ptr<PopupManagerModel>& popups = game->GetPopupManagerModel();
  std::shared_ptr<BasePopupModel> popup;
  if (_victory) {
    popup =
        MakeModel<VictoryPopupModel>(_victory->PreviousLevel, _victory->NewCurrentLevel,
                                     userData->RewardsProcessor(), game->GetSceneManagerModel());
  } else if (_defeat) {
    popup = MakeModel<DefeatPopupModel>(_defeat->Level, game->GetSceneManagerModel(),
                                        userData->RewardsProcessor(), _defeat->CanSkip);
  }
  if (_questsRecorder) {
    QuestPopupModel::RequestQuestPopups(*popups, *_questsRecorder, userData->QuestsData(),
                                        progression::QuestGlobals::MAX_QUEST_POPUPS);
    // Clears what was recorded once it has been turned into popups, so the same progress is not
    // announced by a later request.
    _questsRecorder->ResetTracking();
  }
  if (!popup) return;
  // The result's stinger, as its popup comes.
  if (const auto& audio = game->GetAudioManagerModel())
    audio->PlaySoloAudio(_victory ? AudioGlobals::EFFECT_VICTORY : AudioGlobals::EFFECT_DEFEAT,
                         AudioGlobals::EFFECTS_STATION_NO_PITCH);
  popups->RequestPopup(popup);
}

// Listeners are dropped before the objects they listen to are taken down, so that teardown does
// not set off play logic. The plan and the booked result are left in place and can still be read
// afterwards.
void GameplayState::OnEndState() {
  MathGameModel* game = ParentGame();
  if (game && game->GetCameraModel())
    game->GetCameraModel()->SetOrtographicSize(_cameraSizeBeforeLevel);
  _popupOpened.Reset();
  _lastPopupClosed.Reset();
  _levelStateChanged.Reset();
  _timelineStarting.Reset();
  _timelineEnded.Reset();
  _timelineEndReached.Reset();
  if (_timeline) {
    // Position -1 lies before the first slot, so a running event is left. The state's three
    // timeline handlers are already gone, so this neither advances the level nor books a result,
    // while the tracker's handler is still connected and can store a record that finishes now.
    _timeline->SetNewTimelinePosition(-1);
    _timeline.reset();
  }
  _timelineTrackerEnded.Reset();
  if (_timelineTracker) _timelineTracker->Clean();
  _timelineTracker.reset();
  _answerTrackerEnded.Reset();
  if (_answerTracker) _answerTracker->Clean();
  _answerTracker.reset();
  if (_itemsProcessor) _itemsProcessor->Clean();
  // Pending rewards are processed while the quest trackers still exist, so the reward quest
  // tracker is in place to notice them; cleaning the trackers first would take that away.
  if (userdata::UserData* userData = UserData())
    if (const auto& rewards = userData->RewardsProcessor()) rewards->ProcessAddedRewards();
  CleanQuestTrackers();
  // Users go before what they use: the manager reads through the proxy, and the proxy reads the
  // field.
  if (_mathToBullets) _mathToBullets->Clean();
  if (_proxy) _proxy->Clean();
  _answerGiven.Reset();
  if (_field) DestroyNow(*_field);
  _playerDamaged.Reset();
  if (_player) DestroyNow(*_player);
  _eventEntities.DestroyAll();
  if (_bulletSlots) DestroyNow(*_bulletSlots);
  if (_levelProgress) DestroyNow(*_levelProgress);
  DestroyDuelBar();
  _powerUpPopup.reset();
  _powerUpClosed = nullptr;
  _formulas.reset();
}

}  // namespace sumfire::gameplay
