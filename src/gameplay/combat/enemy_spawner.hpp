#pragma once
// Spawns enemies just above the top edge of the camera's view (one of the camera's
// off-screen points), owns them until they die and counts how they died. DestroyAll removes
// the living ones without counting them.

#include <memory>

#include "gameplay/combat/enemy_model.hpp"
#include "gameplay/combat/owned_entities.hpp"

namespace sumfire {

class CameraModel;
class TimekeeperModel;

class EnemySpawner {
 public:
  // Distance above the top edge where enemies appear.
  static constexpr float SPAWN_MARGIN = 1.0f;
  // Enemies keep this far from the left and right edges, so that they are fully visible.
  static constexpr float SIDE_INSET = 0.5f;

  EnemySpawner(const std::shared_ptr<TimekeeperModel>& timekeeper,
               const std::shared_ptr<CameraModel>& camera);

  // A new enemy at a random point above the view (none without a clock or camera).
  std::shared_ptr<EnemyModel> Spawn(float speed = EnemyModel::ENEMY_SPEED);
  std::size_t AliveCount() const { return _enemies.Count(); }
  // Spawned enemies that died: shot down, or crashed into the ship.
  int ShotDownCount() const { return _shotDown; }
  int CrashedCount() const { return _crashed; }
  OwnedEntities<EnemyModel>& Enemies() { return _enemies; }
  void DestroyAll() { _enemies.DestroyAll(); }

 private:
  std::weak_ptr<TimekeeperModel> _timekeeper;
  std::weak_ptr<CameraModel> _camera;
  int _shotDown = 0;
  int _crashed = 0;
  OwnedEntities<EnemyModel> _enemies;
};

}  // namespace sumfire
