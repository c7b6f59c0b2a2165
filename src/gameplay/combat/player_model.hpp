#pragma once
// The player's ship. It steers itself: each frame tick it picks the nearest living target
// within its vertical range that it has not just shot at, slides sideways under it at
// DesiredSpeed and fires one bullet when lined up (within 0.15 units). A target it has shot
// at waits in the shot list until the shot changed its lives or a second has passed. An
// inverted ship (the second versus player) is drawn upside down at the top and fires down.
//
// The ship owns its gun and destroys it with itself. It listens to the frame clock once it
// is set up (linked to its view).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "framework/world/entity_filter.hpp"
#include "framework/world/entity_model.hpp"

namespace sumfire {

class GunModel;
class LivesComp;
class TimekeeperModel;

class PlayerModel : public EntityModel {
 public:
  static constexpr const char* PLAYER_TARGETABLE = "PlayerModel_Targetable";
  static constexpr float SHOOT_WAIT_TIME_SECONDS = 1.0f;
  static constexpr float DEFAULT_RANGE = 5.5f;
  static constexpr float DEFAULT_SPEED = 6.0f;
  static constexpr float PROJECTILE_VELOCITY = 30.0f;
  // Offset of the gun above the ship (below it when inverted).
  static constexpr float GUN_OFFSET = 0.6f;
  // Horizontal distance under which the ship counts as lined up with its target.
  static constexpr float FIRE_ALIGNMENT = 0.15f;

  struct Settings {
    bool Inverted = false;
    bool RegisterForMathToBullets = false;
    bool RegisterForUI = false;
    engine::Vector2 StartPosition{};
  };

  // One shot waiting for its effect.
  struct ShootTracker {
    std::weak_ptr<EntityModel> ShotModel;
    const EntityModel* ShotEntity = nullptr;
    float WaitTime = 0.0f;
    // The target's life amount when recorded; -1 without lives.
    int LifeAmount = -1;
    bool operator==(const ShootTracker& other) const { return ShotEntity == other.ShotEntity; }
  };

  PlayerModel(std::string skinID, const std::shared_ptr<TimekeeperModel>& timekeeper,
              Settings settings);
  ~PlayerModel() override;

  // (skin id)
  engine::Event<const std::string&>& SkinChangedEvent() { return _skinChangedEvent; }

  // None once destroyed.
  const std::shared_ptr<GunModel>& Gun() const { return _gun; }
  const std::shared_ptr<LivesComp>& Lives() const { return _lives; }
  std::shared_ptr<EntityModel> CurrentTarget() const { return _currentTarget.lock(); }
  const std::string& SkinID() const { return _skinID; }
  float Range() const { return _range; }
  float DesiredSpeed() const { return _desiredSpeed; }
  const Settings& GetSettings() const { return _settings; }
  bool IsInverted() const { return _settings.Inverted; }
  const std::vector<ShootTracker>& ShotList() const { return _shotList; }

  void SetSkin(const std::string& skinID);
  // Tags the gun for the bullet bar (or takes the tag away).
  void SetRegisteredForUI(bool registered);
  void SetRange(float range) { _range = range; }
  void SetDesiredSpeed(float speed) { _desiredSpeed = speed; }

  // One step of steering and shooting, dt in game seconds (the clock's tick calls it).
  void Step(float dt);

 protected:
  void OnModelReady() override;
  void OnModelDestroy() override;

 private:
  float VerticalSign() const;
  EntityModel* PickTarget();
  bool IsInShotList(const EntityModel* entity) const;
  void UpdateShotList(float dt);

  engine::EventSource<const std::string&> _skinChangedEvent;
  std::shared_ptr<GunModel> _gun;
  std::shared_ptr<LivesComp> _lives;
  std::weak_ptr<TimekeeperModel> _timekeeper;
  engine::Subscription _tick;
  std::shared_ptr<EntityFilter<EntityModel>> _targets;
  std::weak_ptr<EntityModel> _currentTarget;
  std::vector<ShootTracker> _shotList;
  // Reused every tick, so that aiming does not allocate.
  std::vector<std::shared_ptr<EntityModel>> _candidates;
  Settings _settings;
  std::string _skinID;
  float _range = DEFAULT_RANGE;
  float _desiredSpeed = DEFAULT_SPEED;
};

}  // namespace sumfire
