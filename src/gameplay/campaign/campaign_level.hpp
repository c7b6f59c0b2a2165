#pragma once
// What the gameplay events of a campaign level reach of their level: the player's ship, the
// frame clock, the camera, the answers-to-bullets switch, the answers given, the popups and
// the level's ownership of the entities the events create. `GameplayState` is the level in
// the game; tests may stand in a small level of their own.

#include <functional>
#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"

namespace sumfire {
class CameraModel;
class EntityModel;
class MethodPermitter;
class PlayerModel;
class TimekeeperModel;
}  // namespace sumfire

namespace sumfire::gameplay {

class ICampaignLevel {
 public:
  virtual ~ICampaignLevel() = default;

  virtual std::shared_ptr<PlayerModel> Player() const = 0;
  virtual std::shared_ptr<TimekeeperModel> Timekeeper() const = 0;
  virtual std::shared_ptr<CameraModel> Camera() const = 0;

  // Switches the loading of the player's gun by right answers (and the questions) on or off.
  virtual void SetAnswersToBulletsActive(bool active) = 0;
  // (right) for every answer given, after the gun was loaded for it.
  virtual engine::Event<bool>& AnswerGivenEvent() = 0;

  // Keeps an entity an event created alive until it is destroyed or the level ends (when the
  // level destroys what is left).
  virtual void KeepEntity(const std::shared_ptr<EntityModel>& entity) = 0;

  // Opens the power-up choice; `closed` runs once, when it was the last open popup and has
  // closed. False when no choice can be shown (then `closed` never runs).
  virtual bool OpenPowerUpSelection(std::function<void()> closed) = 0;
  // Closes the power-up choice if it is still open; `closed` is not called then.
  virtual void ClosePowerUpSelection() = 0;
};

// Where a wave enemy enters: one unit above the top of the view, at a random x kept inside
// the view narrowed as for an orthographic size 1.2 smaller.
engine::Vector2 WaveSpawnPoint(const CameraModel& camera);

}  // namespace sumfire::gameplay
