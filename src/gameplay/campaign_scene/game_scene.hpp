#pragma once
// The campaign scene ("GameScene"): the play field (backdrop, ship, enemies, the duel's
// target), the answer field across the bottom, the bullet bar at the right edge, the level's
// kill bar at the left edge, the duel's bar under the top bar, the two cinematics and the top
// bar above it all.
//
// The play interface lies on a canvas of its own whose reference resolution lets the answer
// field take a fifth of the screen's height, so the ship stays above the buttons while the
// buttons stay large enough for a child's finger at phone size. The canvas follows the
// screen's height, as the camera does, so the field keeps its share in a wide window too.

#include <memory>

#include "engine/core/handle.hpp"
#include "gameplay/campaign_scene/gameplay_state_view.hpp"
#include "gameplay/campaign_scene/math_game_model.hpp"
#include "scenes/base_scene_view.hpp"

namespace sumfire::engine {
class Application;
class Scene;
}  // namespace sumfire::engine

namespace sumfire::gameplay {

class MathGameView : public BaseSceneView<MathGameModel> {
 public:
  static constexpr engine::Vector2 PLAY_CANVAS_REFERENCE{1350, 2400};
  static constexpr float MAX_CAMERA_SIZE = 7.0f;

  MathGameView() = default;
  explicit MathGameView(engine::ObjectRef<GameplayStateView> gameplayStateView)
      : _gameplayStateView(std::move(gameplayStateView)) {}
  MathGameView(const MathGameView& other)
      : BaseSceneView(other), _gameplayStateView(other._gameplayStateView) {}

  static void Build(engine::Scene& scene);
  GameplayStateView* GetGameplayStateView() const { return _gameplayStateView.Get(); }

 protected:
  std::shared_ptr<MathGameModel> CreateSceneModel() override;
  void SetLinks(MathGameModel& sceneModel) override;

 private:
  engine::ObjectRef<GameplayStateView> _gameplayStateView;
};

void RegisterGameScene(engine::Application& app);

}  // namespace sumfire::gameplay
