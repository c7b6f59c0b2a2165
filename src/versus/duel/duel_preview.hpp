#pragma once
// The scene "DuelPreview": two ships duel over the hit target, the second one upside down at
// the top, each gaining bullets at its own pace without the answer field, with the progress
// bar above. After a win the duel starts again.

#include <memory>
#include <string>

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

class CameraModel;
class HitTargetModel;
class HitVersusGameplayManager;
class PlayerModel;
class TimekeeperModel;
class VsProgressModel;

inline constexpr const char* kDuelPreviewScene = "DuelPreview";

class DuelPreview : public engine::Behaviour {
 public:
  static constexpr const char* USER1_TAG = "duel_user1";
  static constexpr const char* USER2_TAG = "duel_user2";
  static constexpr int SIDE_PROGRESS = 4;
  static constexpr float USER1_BULLET_SECONDS = 0.8f;
  static constexpr float USER2_BULLET_SECONDS = 1.0f;
  static constexpr float RESTART_AFTER_SECONDS = 2.5f;

  DuelPreview() = default;
  ~DuelPreview() override;

  engine::ObjectRef<ui::LocalizedTextDisplay> WinnerText;

  const std::shared_ptr<HitVersusGameplayManager>& Duel() const { return _duel; }
  const std::shared_ptr<PlayerModel>& Player(int user) const { return user == 1 ? _user1 : _user2; }
  int Duels() const { return _duels; }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void StartDuel();
  void OnTick(float dt);
  void Release();

  std::shared_ptr<TimekeeperModel> _clock;
  std::shared_ptr<CameraModel> _camera;
  std::shared_ptr<PlayerModel> _user1;
  std::shared_ptr<PlayerModel> _user2;
  std::shared_ptr<HitTargetModel> _target;
  std::shared_ptr<HitVersusGameplayManager> _duel;
  std::shared_ptr<VsProgressModel> _progress;
  engine::Subscription _tick;
  engine::Subscription _gameOver;
  std::string _winner;
  float _timer1 = 0;
  float _timer2 = 0;
  float _restartTimer = 0;
  int _duels = 0;
};

void RegisterDuelPreviewScene(engine::Application& app);

}  // namespace sumfire
