#include "ui/backdrop/space_backdrop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/world.hpp"
#include "framework/core/session_settings.hpp"

namespace sumfire::ui::backdrop {
namespace {

constexpr float kOrthographicSize = 5;  // the view is 10 units tall
constexpr double kFrame = 1.0 / 60;

class SpaceBackdropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sumfire::SessionSettings::UseContent(
        std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
  }
  void TearDown() override { sumfire::SessionSettings::UseContent(nullptr); }
  SpaceBackdrop& Load(bool drift) {
    app.Scenes().Register("Space", [drift, this](engine::Scene& scene) {
      backdrop = &AddSpaceBackdrop(scene, kOrthographicSize, drift);
    });
    app.LoadScene("Space");
    app.Advance(kFrame);
    return *backdrop;
  }
  engine::SceneObject* Tile(int layer, int column, int row) {
    return app.ActiveScene()->Find("Backdrop/Stars" + std::to_string(layer) + "_" +
                                   std::to_string(column) + "_" + std::to_string(row));
  }
  // True when the middle column's two tiles of the layer together cover the whole view.
  bool Covered(int layer) {
    float bottom = 1e9f, top = -1e9f;
    for (int row = 0; row < 2; ++row) {
      engine::SceneObject* tile = Tile(layer, 1, row);
      if (tile == nullptr) return false;
      const auto corners = tile->GetComponent<engine::render::SpriteRenderer>()->WorldCorners();
      for (const auto& c : corners) {
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
      }
    }
    // Two tiles of one view height each, stacked: they cover [bottom, top] without a gap.
    return bottom <= -kOrthographicSize + 1e-3f && top >= kOrthographicSize - 1e-3f &&
           top - bottom <= 4 * kOrthographicSize + 1e-3f;
  }
  engine::Application app;
  SpaceBackdrop* backdrop = nullptr;
};

TEST_F(SpaceBackdropTest, LayersDriftAtTheirOwnSpeedsWrapAndAlwaysCoverTheView) {
  SpaceBackdrop& space = Load(true);
  for (int i = 0; i < 59; ++i) app.Advance(kFrame);
  // One second: 6, 14 and 30 px of a 960 px screen, in a view 10 units tall.
  for (int layer = 0; layer < 3; ++layer)
    EXPECT_NEAR(space.LayerOffset(layer), LAYER_SPEEDS[layer] * 10, 1e-3f) << layer;
  EXPECT_LT(space.LayerOffset(0), space.LayerOffset(1));
  EXPECT_LT(space.LayerOffset(1), space.LayerOffset(2));
  // Past the near layer's first wrap (32 s), checking the cover every frame.
  for (int i = 0; i < 60 * 34; ++i) {
    app.Advance(kFrame);
    for (int layer = 0; layer < 3; ++layer) {
      ASSERT_TRUE(Covered(layer)) << "layer " << layer << " frame " << i;
      ASSERT_GE(space.LayerOffset(layer), 0);
      ASSERT_LT(space.LayerOffset(layer), 10);
    }
  }
  EXPECT_LT(space.LayerOffset(2), 2.0f);  // wrapped once, about 0.6 units past the seam
}

TEST_F(SpaceBackdropTest, MenusKeepTheStarsStillSoIdleFramesDoNotChange) {
  SpaceBackdrop& space = Load(false);
  const auto before = Tile(2, 1, 0)->GetTransform().LocalPosition();
  for (int i = 0; i < 120; ++i) app.Advance(kFrame);
  EXPECT_EQ(Tile(2, 1, 0)->GetTransform().LocalPosition().y, before.y);
  EXPECT_EQ(space.LayerOffset(2), 0);
  for (int layer = 0; layer < 3; ++layer) EXPECT_TRUE(Covered(layer));
}

TEST_F(SpaceBackdropTest, ATileDestroyedByOthersIsSkipped) {
  SpaceBackdrop& space = Load(true);
  Tile(1, 0, 0)->Destroy();
  for (int i = 0; i < 30; ++i) app.Advance(kFrame);
  EXPECT_EQ(Tile(1, 0, 0), nullptr);
  EXPECT_GT(space.LayerOffset(1), 0);
  EXPECT_TRUE(Covered(1));
}

}  // namespace
}  // namespace sumfire::ui::backdrop
