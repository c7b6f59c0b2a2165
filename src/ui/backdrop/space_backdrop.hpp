#pragma once
// The space backdrop behind every scene: the navy gradient and three star layers (far, middle,
// near) as world sprites on the background layer, sized to cover the camera's view. In play the
// layers drift downwards at different speeds (parallax); in menus they stay still, so an idle
// screen draws the same frame and costs nothing.

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace sumfire::engine {
class Scene;
class SceneObject;
}  // namespace sumfire::engine

namespace sumfire::ui::backdrop {

inline constexpr const char* GRADIENT_PICTURE = "Sprites/Backgrounds/space";
inline constexpr const char* STAR_LAYER_PICTURES[3] = {"Sprites/Backgrounds/stars_far",
                                                       "Sprites/Backgrounds/stars_mid",
                                                       "Sprites/Backgrounds/stars_near"};
// Drift speeds of the three layers, in screen heights per second (6, 14 and 30 px/s on a
// 960 px tall screen).
inline constexpr float LAYER_SPEEDS[3] = {6.0f / 960.0f, 14.0f / 960.0f, 30.0f / 960.0f};

// Moves the star layers; one per backdrop object.
class SpaceBackdrop final : public engine::Behaviour {
 public:
  SpaceBackdrop() = default;
  SpaceBackdrop(float viewHeight, bool drift) : _viewHeight(viewHeight), _drift(drift) {}

  bool Drifts() const { return _drift; }
  void SetDrift(bool on) { _drift = on; }
  float ViewHeight() const { return _viewHeight; }
  // How far each layer has moved down, in world units, within one tile height.
  float LayerOffset(int layer) const { return _offsets[static_cast<std::size_t>(layer)]; }

 protected:
  void OnCreated() override;
  void OnUpdate(float dt) override;

 private:
  void Place();
  float _viewHeight = 10;
  bool _drift = false;
  float _offsets[3] = {0, 0, 0};
  // Each layer's tiles: a column of two tiles per horizontal copy.
  std::vector<engine::ObjectRef<engine::SceneObject>> _tiles[3];
};

// Adds the backdrop to a scene whose camera shows `orthographicSize` world units above and
// below its centre. Returns the backdrop behaviour (on the new "Backdrop" object).
SpaceBackdrop& AddSpaceBackdrop(engine::Scene& scene, float orthographicSize, bool drift);

}  // namespace sumfire::ui::backdrop
