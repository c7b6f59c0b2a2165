/*
 * Runs a short tutorial as a chain of callbacks. The first right answer stops the input and slows
 * the clock; a permission then restores the clock and spawns one enemy, whose death ends the
 * event. Deactivation waits for a second permission before it cleans up, so the permitter and
 * enemy can outlast the active phase. Callbacks handed to the permitter check the event's lifetime
 * first.
 */
#include "gameplay/campaign/intro_gameplay_event.hpp"

#include "framework/core/timekeeper_model.hpp"
#include "framework/world/camera_model.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/enemy_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"

namespace sumfire::gameplay {

IntroGameplayEvent::~IntroGameplayEvent() {
  _life.End();
}

void IntroGameplayEvent::PreActivate(timeline::TimelineState<ICampaignLevel>& timelineState,
                                     const std::shared_ptr<timeline::BaseTimelineEventData>& data) {
  (void)timelineState;
  (void)data;
  _methodPermitter = std::make_shared<sumfire::MethodPermitter>();
}

void IntroGameplayEvent::EventActivated() {
  ICampaignLevel* level = Game();
  if (level == nullptr) return;
  _answerSubscription =
      level->AnswerGivenEvent().Subscribe(_life, [this](bool right) { OnAnswerGiven(right); });
  if (auto player = level->Player()) player->SetRegisteredForUI(true);
  level->SetAnswersToBulletsActive(true);
}

void IntroGameplayEvent::StopInput() {
  _answerSubscription.Reset();
  if (ICampaignLevel* level = Game()) level->SetAnswersToBulletsActive(false);
}

void IntroGameplayEvent::OnAnswerGiven(bool right) {
  if (!right || !IsActive()) return;
  // Dropping the subscription before anything else means that only the first right answer starts
  // the slowdown; wrong answers leave it in place.
  StopInput();
  ICampaignLevel* level = Game();
  std::shared_ptr<TimekeeperModel> clock = level ? level->Timekeeper() : nullptr;
  if (!clock || !_methodPermitter) return;
  // The current scale travels by value in the callback, so the clock returns to the scale it had
  // before the slowdown rather than to a fixed 1.
  const float savedTimeScale = clock->TimeScale;
  clock->TimeScale = TUTORIAL_TIME_SCALE;
  engine::Lifetime life = _life;
  _methodPermitter->ExecuteWhenPermitted(EVENT_CONTINUE_TIME_AFTER_ANSWER_PERMISSION_ID,
                                         [this, life, savedTimeScale] {
                                           if (life.Alive()) ContinueWithEnemy(savedTimeScale);
                                         });
}

void IntroGameplayEvent::ContinueWithEnemy(float savedTimeScale) {
  if (!IsActive()) return;
  ICampaignLevel* level = Game();
  if (level == nullptr) return;
  std::shared_ptr<TimekeeperModel> clock = level->Timekeeper();
  std::shared_ptr<CameraModel> camera = level->Camera();
  // The clock is restored before the camera check, so play resumes at its former speed even when
  // no enemy can be placed.
  if (clock) clock->TimeScale = savedTimeScale;
  if (!camera) return;
  auto enemy = MakeEntity<EnemyModel>(clock, WaveSpawnPoint(*camera), EnemyModel::ENEMY_SPEED);
  _enemy = enemy;
  _killedSubscription = enemy->KilledEvent().Subscribe(_life, [this] { EndEvent(); });
  // The event itself holds the enemy only weakly, so the level has to keep it; otherwise it could
  // vanish when the local pointer goes out of scope.
  level->KeepEntity(enemy);
}

void IntroGameplayEvent::DropEnemy() {
  // Unsubscribing first keeps the forced destruction below from being taken for a kill that calls
  // EndEvent.
  _killedSubscription.Reset();
  if (std::shared_ptr<EnemyModel> enemy = _enemy.lock()) {
    if (!enemy->IsDestroyed()) DestroyNow(*enemy);
  }
  _enemy.reset();
}

void IntroGameplayEvent::EventDeactivated() {
  // The local pointer keeps the permitter alive through the call, because the callback resets the
  // member and may run at once if the permission is free.
  std::shared_ptr<sumfire::MethodPermitter> permitter = _methodPermitter;
  if (!permitter) return;
  engine::Lifetime life = _life;
  permitter->ExecuteWhenPermitted(EVENT_END_PERMISSION_ID, [this, life] {
    if (!life.Alive()) return;
    StopInput();
    DropEnemy();
    if (_methodPermitter) _methodPermitter->Clear();
    _methodPermitter.reset();
  });
}

}  // namespace sumfire::gameplay
