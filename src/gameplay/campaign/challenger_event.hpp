#pragma once
// The challenger duel of every fifth level: a computer opponent's ship appears upside down at
// the top, a target sits between the two ships, and each side's hits push it towards the
// other's goal. The player's right answers load the player's gun; the challenger gains
// bullets by its answering rule. Pushing the target onto the challenger's goal ends the duel
// as won; the challenger pushing it onto the player's goal kills the player, which loses the
// level. While the duel runs the camera shows more (size 7) and the player sits lower.
//
// The level view holds permission 0 of the duel's permitter while the challenger's entrance
// plays; the challenger starts answering when it is released.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "framework/core/method_permitter.hpp"
#include "gameplay/campaign/campaign_level.hpp"
#include "gameplay/campaign/challenger_ai.hpp"
#include "timeline/timeline_event.hpp"

namespace sumfire {
class HitTargetModel;
class HitVersusGameplayManager;
}  // namespace sumfire

namespace sumfire::gameplay {

class ChallengerEventEventData final : public timeline::BaseTimelineEventData {
 public:
  ChallengerEventEventData() = default;
  ChallengerEventEventData(std::string challengerSkinID, ChallengerAI::Difficulty difficulty,
                           std::int32_t sideHitsGoal)
      : ChallengerSkinID(std::move(challengerSkinID)),
        ChallengerDifficulty(difficulty),
        SideHitsGoal(sideHitsGoal) {}
  std::string ChallengerSkinID;
  ChallengerAI::Difficulty ChallengerDifficulty = ChallengerAI::Difficulty::Hard;
  std::int32_t SideHitsGoal = 4;
};

class ChallengerEvent final
    : public timeline::BaseTimelineEvent<ChallengerEventEventData, ICampaignLevel> {
 public:
  static constexpr const char* CHALLENGER_TAG = "Challenger";
  static constexpr int EVENT_START_PERMISSION_CHANNEL = 0;
  static constexpr engine::Vector2 CHALLENGER_START{0.0f, 5.0f};
  static constexpr float PLAYER_DUEL_Y = -3.5f;
  static constexpr float DUEL_CAMERA_SIZE = 7.0f;
  static constexpr float TARGET_SCALE = 0.95f;
  static constexpr float GOAL_OFFSET = 0.25f;

  ChallengerEvent() = default;
  ~ChallengerEvent() override;

  // None before set-up and after the duel.
  const std::shared_ptr<sumfire::MethodPermitter>& GetMethodPermitter() const {
    return _methodPermitter;
  }
  const std::shared_ptr<HitVersusGameplayManager>& GetHitVersusGameplayManager() const {
    return _duel;
  }
  const std::shared_ptr<PlayerModel>& Challenger() const { return _challenger; }
  const std::shared_ptr<HitTargetModel>& HitTarget() const { return _hitTarget; }
  const ChallengerAI* AI() const { return _ai.get(); }
  const std::string& PlayerSideTag() const { return _user1Tag; }
  const std::string& ChallengerSideTag() const { return _user2Tag; }

 protected:
  void PreActivate(timeline::TimelineState<ICampaignLevel>& timelineState,
                   const std::shared_ptr<ChallengerEventEventData>& data) override;
  void EventActivated() override;
  void ExecuteEndingTypeEffect(const std::optional<std::string>& endingType) override;
  void EventDeactivated() override;

 private:
  void StartEvent();
  void OnGameOver(const std::string& winnerTag);
  void DestroyShipAndTarget();

  engine::LifeToken _life;
  std::shared_ptr<sumfire::MethodPermitter> _methodPermitter;
  std::shared_ptr<HitVersusGameplayManager> _duel;
  std::shared_ptr<HitVersusGameplayManager> _retiredDuel;
  engine::Subscription _gameOver;
  std::string _user1Tag;
  std::string _user2Tag;
  std::shared_ptr<PlayerModel> _challenger;
  std::shared_ptr<HitTargetModel> _hitTarget;
  std::unique_ptr<ChallengerAI> _ai;
  float _savedCameraSize = 0.0f;
  float _savedPlayerY = 0.0f;
  float _savedPlayerRange = 0.0f;
  bool _saved = false;
};

}  // namespace sumfire::gameplay
