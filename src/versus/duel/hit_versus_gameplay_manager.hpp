#pragma once
// A duel over one hit target that sits on the line between the two sides' goals. Every hit
// by a side's projectile (recognised by the side's tag, which projectiles copy from their
// gun) pushes the target one step towards the other side's goal; pushing it onto that goal
// wins. Progress runs from 0 (on user 1's goal: user 2 has won) to GoalProgress (on user 2's
// goal: user 1 has won) and starts in the middle.
//
// The manager does not own the target; whoever created both cleans the manager (Clean) and
// destroys the target.

#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/core/math.hpp"

namespace sumfire {

class BaseModel;
class HitTargetModel;
class LivesComp;

class HitVersusGameplayManager {
 public:
  static constexpr engine::Color User1Color{51.0f / 255.0f, 217.0f / 255.0f, 178.0f / 255.0f, 1.0f};
  static constexpr engine::Color User2Color{1.0f, 82.0f / 255.0f, 82.0f / 255.0f, 1.0f};

  // Throws std::invalid_argument "SideProgressAmount must be greater than 0!" for a side
  // amount below 1. Places the target in the middle.
  HitVersusGameplayManager(int sideProgressAmount, const std::shared_ptr<HitTargetModel>& hitTarget,
                           std::string user1Tag, std::string user2Tag, engine::Vector2 user1GoalPos,
                           engine::Vector2 user2GoalPos);
  ~HitVersusGameplayManager();
  HitVersusGameplayManager(const HitVersusGameplayManager&) = delete;
  HitVersusGameplayManager& operator=(const HitVersusGameplayManager&) = delete;

  // (won user tag), raised before the progress event of the winning hit.
  engine::Event<const std::string&>& GameOverEvent() { return _gameOverEvent; }
  // (current progress, previous progress, hitter tag)
  engine::Event<int, int, const std::string&>& ProgressChangedEvent() {
    return _progressChangedEvent;
  }

  int GoalProgress() const { return _goalProgress; }
  int GameProgress() const { return _gameProgress; }
  bool GameOver() const { return _gameProgress == 0 || _gameProgress == _goalProgress; }
  float GameProgressNormalized() const {
    return static_cast<float>(_gameProgress) / static_cast<float>(_goalProgress);
  }
  const std::string& User1Tag() const { return _user1Tag; }
  const std::string& User2Tag() const { return _user2Tag; }
  std::shared_ptr<HitTargetModel> HitTarget() const { return _hitTarget.lock(); }

  // User 1's colour, user 2's colour, or white for any other tag.
  engine::Color GetColorForUserTag(const std::string& userTag) const;
  // Puts the target at its place for the current progress.
  void RelocateHitTarget();
  // Drops every subscriber of both events, stops following the target and forgets it.
  void Clean();

 private:
  void OnTargetDamaged(LivesComp* lives, int amount, BaseModel* origin);

  engine::EventSource<const std::string&> _gameOverEvent;
  engine::EventSource<int, int, const std::string&> _progressChangedEvent;
  std::weak_ptr<HitTargetModel> _hitTarget;
  engine::Subscription _damaged;
  engine::LifeToken _life;
  std::string _user1Tag;
  std::string _user2Tag;
  engine::Vector2 _user1Goal;
  engine::Vector2 _user2Goal;
  int _goalProgress;
  int _gameProgress;
};

}  // namespace sumfire
