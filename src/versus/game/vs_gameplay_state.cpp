/*
 * Runs one duel from setup to result. Setup builds two parallel chains, one per player, in which a
 * formula manager and an answer field feed a quiz proxy and the proxy feeds a bullets manager;
 * both ships then fight over one target that the duel watches. The chains stay switched off until
 * the start permission arrives and StartGame runs. The duel's winner leads to the loser's lives
 * being killed, and the damage event of dead lives switches the bullets off and requests the
 * result popup. OnEndState takes the pieces apart, listeners before the objects they listen to.
 */
#include "versus/game/vs_gameplay_state.hpp"

#include "audio/audio_globals.hpp"
#include "audio/audio_manager_model.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "formulas/bullets/math_to_bullets_manager.hpp"
#include "formulas/input/math_input_field_model.hpp"
#include "formulas/input/math_quiz_input_proxy.hpp"
#include "framework/core/method_permitter.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/model_tags.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/hit_target_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"
#include "localization/localization_system.hpp"
#include "progression/skin_utils.hpp"
#include "scenes/popup_time.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_manager.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "userdata/user_data.hpp"
#include "userdata/user_inventory_data.hpp"
#include "versus/duel/hit_versus_gameplay_manager.hpp"
#include "versus/duel/vs_progress.hpp"
#include "versus/game/vs_game_model.hpp"

namespace sumfire::versus {

VsGameplayState::VsGameplayState() = default;
VsGameplayState::~VsGameplayState() = default;

std::shared_ptr<TimekeeperModel> VsGameplayState::Timekeeper() const {
  VsGameModel* game = ParentGame();
  return game != nullptr ? game->GetTimekeeperModel() : nullptr;
}

// Each step uses objects from earlier ones: the duel needs the target, the bar needs the duel, the
// proxies need fields and formula managers, and the bullets managers need the proxies. Without a
// parent game nothing is built and the pointers stay empty, which is why later methods test them.
void VsGameplayState::OnSetupState() {
  VsGameModel* game = ParentGame();
  if (game == nullptr) return;
  const std::shared_ptr<TimekeeperModel> clock = game->GetTimekeeperModel();
  const std::shared_ptr<AudioManagerModel> audio = game->GetAudioManagerModel();

  // 1. One seed and one formula manager per player over the same formulas: the same
  // questions in the same order for both (a faulty formula file stops here with its error).
  _seed = formulas::VersusFormulaRules::DrawSeed();
  // The files are read once and the same list goes to both managers, so the question order can't
  // differ through a second read.
  const std::vector<formulas::FormulaFile> files = formulas::VersusFormulaRules::LoadAllFiles();
  _formulas1 = formulas::VersusFormulaRules::CreatePlayerManager(files, _seed);
  _formulas2 = formulas::VersusFormulaRules::CreatePlayerManager(files, _seed);

  // 2 to 4. The ships: player 1 in the equipped skin at the bottom, player 2 upside down.
  std::string skin = progression::SkinUtils::DEFAULT_SKIN_ID;
  // The default skin stays in place when the user data, the inventory or an equipped skin is
  // absent.
  if (const auto& user = game->GetUserData())
    if (user->InventoryData() && user->InventoryData()->SkinIDEquiped())
      skin = *user->InventoryData()->SkinIDEquiped();
  PlayerModel::Settings settings1;
  settings1.RegisterForMathToBullets = true;
  settings1.StartPosition = PLAYER1_START;
  _player1 = MakeEntity<PlayerModel>(skin, clock, settings1);
  // Both ships stay unregistered for the UI until StartGame registers them.
  _player1->SetRegisteredForUI(false);
  PlayerModel::Settings settings2;
  settings2.Inverted = true;
  settings2.RegisterForMathToBullets = true;
  settings2.StartPosition = PLAYER2_START;
  _player2 = MakeEntity<PlayerModel>(PLAYER2_SKIN, clock, settings2);
  _player2->SetRegisteredForUI(false);
  // Stores each subscription in the player's own slot so that OnEndState can drop it before the
  // ship is destroyed. A ship without lives leaves its slot empty.
  auto listen = [this](const std::shared_ptr<PlayerModel>& player, engine::Subscription& slot) {
    if (const auto& lives = player->Lives())
      slot = lives->DamagedEvent().Subscribe(
          _life, [this](LivesComp* damaged, int, BaseModel*) { OnPlayerDamaged(damaged); });
  };
  listen(_player1, _player1Damaged);
  listen(_player2, _player2Damaged);
  if (const auto& gun = _player1->Gun()) gun->GetModelTags()->AddTag(PLAYER1_TAG);
  if (const auto& gun = _player2->Gun()) gun->GetModelTags()->AddTag(PLAYER2_TAG);
  _player1->SetRange(PLAYER_RANGE);
  _player2->SetRange(PLAYER_RANGE);

  // 5. The target and the duel over it.
  _hitTarget = MakeEntity<HitTargetModel>();
  // The tags given here are compared with the reported winner in OnGameOver, and the guns and
  // fields carry the same two, so all of these places must agree.
  _duel = std::make_shared<HitVersusGameplayManager>(SIDE_AMOUNT, _hitTarget, PLAYER1_TAG,
                                                     PLAYER2_TAG, PLAYER1_GOAL, PLAYER2_GOAL);
  _gameOver = _duel->GameOverEvent().Subscribe(
      _life, [this](const std::string& winner) { OnGameOver(winner); });

  // 6. The answer fields, both with the seed, each tagged with its side.
  _field1 = MakeModel<MathInputFieldModel>(clock, audio, _seed);
  _field1->Tags()->AddTag(PLAYER1_TAG);
  _proxy1 = std::make_shared<MathQuizInputProxy>(_field1, _formulas1);
  _field2 = MakeModel<MathInputFieldModel>(clock, audio, _seed);
  _field2->Tags()->AddTag(PLAYER2_TAG);
  _proxy2 = std::make_shared<MathQuizInputProxy>(_field2, _formulas2);

  // 7. The bar.
  _vsProgress = MakeModel<VsProgressModel>(_duel);

  // 8. Answers to bullets, off until the start.
  _bullets1 = std::make_shared<MathToBulletsManager>(clock, _proxy1);
  _bullets2 = std::make_shared<MathToBulletsManager>(clock, _proxy2);
  for (const auto& bullets : {_bullets1, _bullets2}) {
    bullets->SetActive(false);
    bullets->SetWrongAnswerErrorTime(WRONG_ANSWER_ERROR_TIME);
  }

  // 9. Popups slow or pause play.
  if (const auto& popups = game->GetPopupManagerModel()) {
    _popupOpened = popups->OpenedPopupEvent().Subscribe(
        _life, [this](BasePopupModel* popup) { OnPopupOpened(popup); });
    _lastPopupClosed = popups->LastPopupClosedEvent().Subscribe(
        _life, [this](BasePopupModel*) { OnLastPopupClosed(); });
  }
}

void VsGameplayState::PlayMusic(float pitch) {
  VsGameModel* game = ParentGame();
  if (game == nullptr || !game->GetAudioManagerModel()) return;
  game->GetAudioManagerModel()->PlaySoloAudio(AudioGlobals::MUSIC_GAMEPLAY_LOOP,
                                              AudioGlobals::MUSIC_STATION, 1.0f, pitch);
}

// Asks for permission first and picks the music afterwards. The callback may run later than this
// call, so it holds a copy of the lifetime and checks it before touching the state.
void VsGameplayState::OnStartState() {
  engine::Lifetime life = _life;
  if (const auto& permitter = GetMethodPermitter())
    permitter->ExecuteWhenPermitted(START_GAME_PERMISSION_CHANNEL, [this, life] {
      if (life.Alive()) StartGame();
    });
  // If StartGame has already run by now, its normal-pitch music must not be replaced by the slow
  // opening version at 0.55.
  if (!_started) PlayMusic(START_MUSIC_PITCH);
}

void VsGameplayState::StartGame() {
  // A repeated call does nothing. The ships need no test of their own, because setup creates them
  // before the bullets managers checked here.
  if (_started || !_bullets1 || !_bullets2) return;
  _started = true;
  _bullets1->SetActive(true);
  _bullets2->SetActive(true);
  _player1->SetRegisteredForUI(true);
  _player2->SetRegisteredForUI(true);
  PlayMusic(1.0f);
}

void VsGameplayState::OnGameOver(const std::string& winnerTag) {
  // A winner tag of "P1" selects player 2 as the loser; any other tag selects player 1. The popup
  // is left to OnPlayerDamaged, which reacts to lives that are no longer alive.
  const std::shared_ptr<PlayerModel>& loser = winnerTag == PLAYER1_TAG ? _player2 : _player1;
  if (loser && loser->Lives()) loser->Lives()->Kill(nullptr);
}

void VsGameplayState::OnPlayerDamaged(LivesComp* lives) {
  // Hits that leave the ship alive are ignored, and after the first death a second one can't open
  // another popup.
  if (lives == nullptr || lives->IsAlive() || _finished) return;
  VsGameModel* game = ParentGame();
  if (game == nullptr || !game->GetPopupManagerModel()) return;
  _finished = true;
  // The dead side is found by comparing lives objects. If player 1's lives are the dead ones,
  // "enemy" becomes the winner's name key; otherwise it is "player".
  const bool player1Died = _player1 && lives == _player1->Lives().get();
  for (const auto& bullets : {_bullets1, _bullets2})
    if (bullets) bullets->SetActive(false);
  auto& localization = localization::Localization::Instance();
  const char* winnerKey = player1Died ? PLAYER2_NAME_KEY : PLAYER1_NAME_KEY;
  // The popup's buttons hold weak references, so they don't keep the scene manager or the game
  // alive; if either is gone, its button does nothing.
  std::weak_ptr<SceneManagerModel> scenes = game->GetSceneManagerModel();
  std::weak_ptr<BaseModel> weakGame = game->WeakSelf();
  using Button = GenericPopupModel::ButtonType;
  auto popup = GenericPopupModel::BuildPopup(localization.LocalizeFormatKeys(WINS_KEY, {winnerKey}))
                   .AddGenericButton(Button::Positive, localization.Localize(REMATCH_KEY),
                                     [scenes] {
                                       if (auto manager = scenes.lock())
                                         manager->SwitchScene(SceneGlobals::VS_GAME);
                                     })
                   .AddGenericButton(
                       Button::Negative, localization.Localize(VsGameModel::MAIN_MENU_KEY),
                       [weakGame] {
                         if (auto self = std::dynamic_pointer_cast<VsGameModel>(weakGame.lock()))
                           self->GotoMainMenu();
                       })
                   .Result();
  // Kept weakly, so ResultPopup() returns null once nobody else holds the popup.
  _resultPopup = popup;
  game->GetPopupManagerModel()->RequestPopup(popup, false);
  services::AnalyticsGlobals::SendFinishedVersusEvent();
}

void VsGameplayState::OnPopupOpened(BasePopupModel* popup) {
  const std::shared_ptr<TimekeeperModel> clock = Timekeeper();
  if (popup != nullptr && clock) PopupTime::Opened(*clock, *popup);
}

void VsGameplayState::OnLastPopupClosed() {
  if (const std::shared_ptr<TimekeeperModel> clock = Timekeeper()) PopupTime::LastClosed(*clock);
}

// Popup listeners go first, then the users before what they use: bullets, proxies, fields. Damage
// listeners are dropped before the ships are destroyed, so tearing a ship down can't be taken for
// a defeat.
void VsGameplayState::OnEndState() {
  _popupOpened.Reset();
  _lastPopupClosed.Reset();
  for (const auto& bullets : {_bullets1, _bullets2})
    if (bullets) bullets->Clean();
  for (const auto& proxy : {_proxy1, _proxy2})
    if (proxy) proxy->Clean();
  for (const auto& field : {_field1, _field2})
    if (field) DestroyNow(*field);
  _player1Damaged.Reset();
  _player2Damaged.Reset();
  if (_vsProgress) DestroyNow(*_vsProgress);
  _gameOver.Reset();
  if (_duel) _duel->Clean();
  // A ship, like the target below, may already have been destroyed during play, so it is checked
  // before being destroyed here.
  for (const auto& player : {_player1, _player2})
    if (player && !player->IsDestroyed()) DestroyNow(*player);
  if (_hitTarget && !_hitTarget->IsDestroyed()) DestroyNow(*_hitTarget);
  _formulas1.reset();
  _formulas2.reset();
}

}  // namespace sumfire::versus
