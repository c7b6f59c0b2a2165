#pragma once
// The tutorial of the first level: questions come until the first right answer, which loads
// one bullet; play then slows to a quarter while the intro shows where the bullets went, and a
// single tutorial enemy comes down. Its death ends the intro.
//
// The intro's own permitter lets its cinematic hold the two steps: permission 0 (play goes on
// and the enemy comes) and permission 2 (the intro is over).

#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "framework/core/method_permitter.hpp"
#include "gameplay/campaign/campaign_level.hpp"
#include "timeline/timeline_event.hpp"

namespace sumfire {
class EnemyModel;
}

namespace sumfire::gameplay {

class IntroGameplayEvent final
    : public timeline::BaseTimelineEvent<timeline::BaseTimelineEventData, ICampaignLevel> {
 public:
  static constexpr int EVENT_CONTINUE_TIME_AFTER_ANSWER_PERMISSION_ID = 0;
  static constexpr int EVENT_END_PERMISSION_ID = 2;
  static constexpr float TUTORIAL_TIME_SCALE = 0.25f;

  IntroGameplayEvent() = default;
  ~IntroGameplayEvent() override;

  // None before the event is set up and after it ended.
  const std::shared_ptr<sumfire::MethodPermitter>& GetMethodPermitter() const {
    return _methodPermitter;
  }
  std::shared_ptr<EnemyModel> TutorialEnemy() const { return _enemy.lock(); }

 protected:
  void PreActivate(timeline::TimelineState<ICampaignLevel>& timelineState,
                   const std::shared_ptr<timeline::BaseTimelineEventData>& data) override;
  void EventActivated() override;
  void EventDeactivated() override;

 private:
  void OnAnswerGiven(bool right);
  void StopInput();
  void ContinueWithEnemy(float savedTimeScale);
  void DropEnemy();

  engine::LifeToken _life;
  std::shared_ptr<sumfire::MethodPermitter> _methodPermitter;
  engine::Subscription _answerSubscription;
  engine::Subscription _killedSubscription;
  std::weak_ptr<EnemyModel> _enemy;
};

}  // namespace sumfire::gameplay
