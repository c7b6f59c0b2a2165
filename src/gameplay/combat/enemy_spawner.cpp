/*
 * Places enemies along the top of the view and tallies how they end. Spawn takes a point from the
 * camera, limits it sideways and hands the new enemy to _enemies, whose drop handler later reads
 * ReachedShip to pick a counter.
 */
#include "gameplay/combat/enemy_spawner.hpp"

#include <algorithm>

#include "framework/core/timekeeper_model.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/camera_utils.hpp"

namespace sumfire {

EnemySpawner::EnemySpawner(const std::shared_ptr<TimekeeperModel>& timekeeper,
                           const std::shared_ptr<CameraModel>& camera)
    : _timekeeper(timekeeper), _camera(camera), _enemies([this](EnemyModel& enemy) {
        if (enemy.ReachedShip()) {
          ++_crashed;
        } else {
          ++_shotDown;
        }
      }) {}

std::shared_ptr<EnemyModel> EnemySpawner::Spawn(float speed) {
  auto clock = _timekeeper.lock();
  auto camera = _camera.lock();
  if (!clock || !camera || camera->IsDestroyed()) return nullptr;
  engine::Vector3 point =
      CameraUtils::GetOutOfOrthographicLocation(*camera, CameraUtils::Side::Top, SPAWN_MARGIN);
  const float centreX = camera->GetModelTransform()->Position().x;
  const float halfWidth = camera->OrthographicSize() * camera->ScreenAspect();
  // A half width of 2.5 leaves 2 on either side of the camera. The floor of 0 keeps the clamp
  // bounds in order when the view is narrower than both insets.
  const float limit = std::max(0.0f, halfWidth - SIDE_INSET);
  point.x = std::clamp(point.x, centreX - limit, centreX + limit);
  auto enemy = MakeEntity<EnemyModel>(clock, engine::Vector2{point.x, point.y}, speed);
  _enemies.Hold(enemy);
  return enemy;
}

}  // namespace sumfire
