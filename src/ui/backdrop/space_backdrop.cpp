#include "ui/backdrop/space_backdrop.hpp"

#include <cmath>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/world.hpp"

namespace sumfire::ui::backdrop {
namespace {

using engine::SceneObject;
using engine::Vector3;
using engine::render::PictureLibrary;
using engine::render::SpriteRenderer;
namespace WorldLayer = engine::render::WorldLayer;

// Copies side by side, so a window wider than the portrait pictures stays covered.
constexpr int kColumns = 3;
// The gradient is stretched this much wider than its own proportions for the same reason.
constexpr float kGradientWidthFactor = 3.0f;

// The scale that makes a picture `height` world units tall (0 for a picture without size).
float ScaleFor(const SpriteRenderer& sprite, float height) {
  const float own = sprite.LocalSize().y;
  return own > 0 ? height / own : 0.0f;
}

}  // namespace

void SpaceBackdrop::OnCreated() {
  auto& pictures = PictureLibrary::Of(Object());
  SceneObject& gradient = Object().CreateChild("Gradient");
  auto& gradientSprite = gradient.AddComponent<SpriteRenderer>(
      pictures.Load(GRADIENT_PICTURE), engine::Color::White(), WorldLayer::Background - 4);
  const float scale = ScaleFor(gradientSprite, _viewHeight);
  gradient.GetTransform().SetLocalScale({scale * kGradientWidthFactor, scale, 1});
  for (int layer = 0; layer < 3; ++layer) {
    const auto picture = pictures.Load(STAR_LAYER_PICTURES[layer]);
    for (int column = 0; column < kColumns; ++column) {
      for (int row = 0; row < 2; ++row) {
        SceneObject& tile =
            Object().CreateChild("Stars" + std::to_string(layer) + "_" + std::to_string(column) +
                                 "_" + std::to_string(row));
        tile.AddComponent<SpriteRenderer>(picture, engine::Color::White(),
                                          WorldLayer::Background - 3 + layer);
        _tiles[layer].push_back(engine::ObjectRef<SceneObject>(tile));
      }
    }
  }
  Place();
}

void SpaceBackdrop::OnUpdate(float dt) {
  if (!_drift || dt <= 0) return;
  for (int layer = 0; layer < 3; ++layer) {
    float& offset = _offsets[layer];
    offset = std::fmod(offset + LAYER_SPEEDS[layer] * _viewHeight * dt, _viewHeight);
  }
  Place();
}

// Each layer's tile column covers the view: one tile at the view, one above it, both moved
// down by the layer's offset and wrapped, so the layer scrolls without a seam.
void SpaceBackdrop::Place() {
  for (int layer = 0; layer < 3; ++layer) {
    std::size_t i = 0;
    for (const auto& ref : _tiles[layer]) {
      SceneObject* tile = ref.Get();
      const int column = static_cast<int>(i / 2);
      const int row = static_cast<int>(i % 2);
      ++i;
      if (tile == nullptr) continue;
      const auto* sprite = tile->GetComponent<SpriteRenderer>();
      if (sprite == nullptr) continue;
      const float scale = ScaleFor(*sprite, _viewHeight);
      const float width = sprite->LocalSize().x * scale;
      tile->GetTransform().SetLocalScale({scale, scale, 1});
      tile->GetTransform().SetLocalPosition(
          Vector3{(static_cast<float>(column) - (kColumns - 1) / 2.0f) * width,
                  static_cast<float>(row) * _viewHeight - _offsets[layer], 0});
    }
  }
}

SpaceBackdrop& AddSpaceBackdrop(engine::Scene& scene, float orthographicSize, bool drift) {
  SceneObject& object = scene.CreateObject("Backdrop");
  return object.AddComponent<SpaceBackdrop>(2 * orthographicSize, drift);
}

}  // namespace sumfire::ui::backdrop
