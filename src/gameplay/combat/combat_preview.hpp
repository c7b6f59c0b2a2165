#pragma once
// The scene "CombatPreview": the ship alone against an endless wave, gaining one bullet per
// second of game time without the answer field, so that aiming, firing, hits, explosions,
// lives and the bullet bar can be watched (and checked headless) on their own. When an enemy
// gets past the ship the round restarts after a short pause.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"

namespace sumfire::engine {
class Application;
}
namespace sumfire::ui {
class LocalizedTextDisplay;
}

namespace sumfire {

class AudioManagerModel;
class BulletSlotsUIModel;
class CameraModel;
class EnemyModel;
class EnemySpawner;
class PlayerModel;
class TimekeeperModel;

inline constexpr const char* kCombatPreviewScene = "CombatPreview";

class CombatPreview : public engine::Behaviour {
 public:
  static constexpr float BULLET_EVERY_SECONDS = 1.0f;
  static constexpr float SPAWN_EVERY_SECONDS = 0.85f;
  static constexpr float ENEMY_SPEED = 1.6f;
  static constexpr float RESTART_AFTER_SECONDS = 2.0f;

  CombatPreview();
  ~CombatPreview() override;

  engine::ObjectRef<ui::LocalizedTextDisplay> LivesText;
  engine::ObjectRef<ui::LocalizedTextDisplay> KillsText;

  const std::shared_ptr<PlayerModel>& Player() const { return _player; }
  const std::shared_ptr<TimekeeperModel>& Clock() const { return _clock; }
  EnemySpawner* Spawner() const { return _spawner.get(); }
  int Kills() const { return _kills; }
  int Rounds() const { return _rounds; }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void OnTick(float dt);
  void ShowCounts();
  void Release();

  std::shared_ptr<TimekeeperModel> _clock;
  std::shared_ptr<CameraModel> _camera;
  std::shared_ptr<AudioManagerModel> _audio;
  std::shared_ptr<PlayerModel> _player;
  std::shared_ptr<BulletSlotsUIModel> _bulletSlots;
  std::unique_ptr<EnemySpawner> _spawner;
  engine::Subscription _tick;
  float _bulletTimer = 0;
  float _spawnTimer = 0;
  float _restartTimer = 0;
  int _kills = 0;
  int _rounds = 1;
  int _shownLives = -1;
  int _shownKills = -1;
};

void RegisterCombatPreviewScene(engine::Application& app);

}  // namespace sumfire
