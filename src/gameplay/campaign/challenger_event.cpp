/*
 * Stages a duel inside a level and puts the level back afterwards. Set-up tags both guns, creates
 * the opponent and target, saves the player's and camera's values before changing them, and
 * subscribes to the duel's end. Activation waits for a permission before the opponent starts
 * gaining bullets. A player win ends the event, while another winner kills the player;
 * deactivation then restores the saved values and releases what set-up made.
 */
#include "gameplay/campaign/challenger_event.hpp"

#include <cmath>

#include "framework/core/timekeeper_model.hpp"
#include "framework/world/camera_model.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/hit_target_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"
#include "versus/duel/hit_versus_gameplay_manager.hpp"

namespace sumfire::gameplay {

// Ending the life token first makes a start callback still waiting in the permitter see a dead
// lifetime and do nothing.
ChallengerEvent::~ChallengerEvent() {
  _life.End();
  _gameOver.Reset();
  if (_duel) _duel->Clean();
}

void ChallengerEvent::PreActivate(timeline::TimelineState<ICampaignLevel>& timelineState,
                                  const std::shared_ptr<ChallengerEventEventData>& data) {
  (void)timelineState;
  _methodPermitter = std::make_shared<sumfire::MethodPermitter>();
  // Tags built from the event's unique id let the duel tell the two sides apart without mixing
  // them up with those of another event.
  _user1Tag = UniqueEventId() + "_user1";
  _user2Tag = UniqueEventId() + "_user2";
  ICampaignLevel* level = Game();
  if (level == nullptr || !data) return;
  std::shared_ptr<PlayerModel> player = level->Player();
  std::shared_ptr<TimekeeperModel> clock = level->Timekeeper();
  std::shared_ptr<CameraModel> camera = level->Camera();
  // Leaving here keeps _saved false, so deactivation will not write the zero defaults into the
  // player or camera. The permitter already exists, which is why StartEvent checks for a
  // challenger itself.
  if (!player || !player->Gun()) return;
  player->Gun()->GetModelTags()->AddTag(_user1Tag);

  PlayerModel::Settings settings;
  settings.Inverted = true;
  settings.StartPosition = CHALLENGER_START;
  _challenger = MakeEntity<PlayerModel>(data->ChallengerSkinID, clock, settings);
  if (const auto& gun = _challenger->Gun()) {
    gun->GetModelTags()->AddTag(CHALLENGER_TAG);
    gun->GetModelTags()->AddTag(_user2Tag);
  }
  _hitTarget = MakeEntity<HitTargetModel>();
  _hitTarget->GetModelTransform()->SetScale({TARGET_SCALE, TARGET_SCALE, 0.0f});

  // These values must be read before the lines below overwrite them. Without a camera the duel
  // size is stored merely as a filler.
  _saved = true;
  _savedPlayerY = player->GetModelTransform()->Position().y;
  _savedPlayerRange = player->Range();
  _savedCameraSize = camera ? camera->OrthographicSize() : DUEL_CAMERA_SIZE;
  player->GetModelTransform()->SetPosY(PLAYER_DUEL_Y);
  const float challengerY = _challenger->GetModelTransform()->Position().y;
  // Both ships get twice their vertical distance as range. With the challenger at y = 5 and the
  // player at -3.5, that is 2 * 8.5 = 17.
  const float range = 2.0f * std::fabs(challengerY - PLAYER_DUEL_Y);
  player->SetRange(range);
  _challenger->SetRange(range);
  if (camera) camera->SetOrtographicSize(DUEL_CAMERA_SIZE);

  // Bullets loaded before the duel are removed, so the player starts it with an empty holder.
  if (const auto& bullets = player->Gun()->BulletsHolder()) bullets->Empty();
  level->SetAnswersToBulletsActive(true);

  // Each goal lies slightly inside its ship's position: with the heights above, the player's is at
  // y = -3.25 and the challenger's at 4.75.
  _duel = std::make_shared<HitVersusGameplayManager>(
      data->SideHitsGoal, _hitTarget, _user1Tag, _user2Tag,
      engine::Vector2{0.0f, PLAYER_DUEL_Y + GOAL_OFFSET},
      engine::Vector2{0.0f, challengerY - GOAL_OFFSET});
  _gameOver = _duel->GameOverEvent().Subscribe(
      _life, [this](const std::string& winner) { OnGameOver(winner); });
}

void ChallengerEvent::EventActivated() {
  if (!_methodPermitter) return;
  engine::Lifetime life = _life;
  // The callback may run later than this call, so it carries a lifetime and tests it before
  // touching the event.
  _methodPermitter->ExecuteWhenPermitted(EVENT_START_PERMISSION_CHANNEL, [this, life] {
    if (life.Alive()) StartEvent();
  });
}

void ChallengerEvent::StartEvent() {
  ICampaignLevel* level = Game();
  // The event can have ended while the permission was held, hence the second check of its state.
  if (!IsActive() || level == nullptr || !_challenger || !EventData()) return;
  // A weak pointer keeps the answering rule from prolonging the ship's life; once the ship is
  // gone, a gained bullet is simply dropped.
  std::weak_ptr<PlayerModel> challenger = _challenger;
  _ai = std::make_unique<ChallengerAI>(
      level->Timekeeper(),
      [challenger](std::int32_t amount) {
        auto ship = challenger.lock();
        if (ship && ship->Gun() && ship->Gun()->BulletsHolder())
          ship->Gun()->BulletsHolder()->AddBullets(amount);
      },
      EventData()->ChallengerDifficulty);
}

void ChallengerEvent::OnGameOver(const std::string& winnerTag) {
  if (!IsActive()) return;
  if (winnerTag == _user1Tag) {
    EndEvent();
    return;
  }
  // A loss does not end the event here. It only kills the player, and the level's handling of that
  // death decides what follows.
  ICampaignLevel* level = Game();
  std::shared_ptr<PlayerModel> player = level ? level->Player() : nullptr;
  if (player && player->Lives()) player->Lives()->Kill(nullptr);
}

void ChallengerEvent::ExecuteEndingTypeEffect(const std::optional<std::string>& endingType) {
  (void)endingType;
  DestroyShipAndTarget();
}

void ChallengerEvent::DestroyShipAndTarget() {
  // Bullets stop before the ship goes. Moving the pointers out leaves the members null, so the
  // second call, from EventDeactivated after an ending effect, finds nothing left to destroy.
  if (_ai) _ai->Clean();
  if (std::shared_ptr<PlayerModel> challenger = std::move(_challenger)) {
    if (!challenger->IsDestroyed()) DestroyNow(*challenger);
  }
  if (std::shared_ptr<HitTargetModel> target = std::move(_hitTarget)) {
    if (!target->IsDestroyed()) DestroyNow(*target);
  }
}

void ChallengerEvent::EventDeactivated() {
  ICampaignLevel* level = Game();
  std::shared_ptr<PlayerModel> player = level ? level->Player() : nullptr;
  // Only values that set-up really saved are written back, and a destroyed player is left alone.
  if (_saved && player && !player->IsDestroyed()) {
    player->GetModelTransform()->SetPosY(_savedPlayerY);
    player->SetRange(_savedPlayerRange);
    if (player->Gun()) player->Gun()->GetModelTags()->RemoveTag(_user1Tag);
  }
  if (_saved && level != nullptr)
    if (std::shared_ptr<CameraModel> camera = level->Camera())
      camera->SetOrtographicSize(_savedCameraSize);
  if (level != nullptr) level->SetAnswersToBulletsActive(false);
  _ai.reset();
  _gameOver.Reset();
  // The duel may be announcing its end right now: it is cleaned at once and freed with the
  // event.
  if (_duel) _duel->Clean();
  _retiredDuel = std::move(_duel);
  DestroyShipAndTarget();
  if (_methodPermitter) _methodPermitter->Clear();
  _methodPermitter.reset();
}

}  // namespace sumfire::gameplay
