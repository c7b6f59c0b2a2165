// The splash: the logo animation runs, and the switch to the main menu waits for the end of
// the camera shake although the splash model was ready from the start.

#include <gtest/gtest.h>

#include "../ui/ui_fixture.hpp"
#include "audio/audio_manager_model.hpp"
#include "scenes/scene_flow.hpp"
#include "scenes/scene_globals.hpp"
#include "scenes/scene_manager.hpp"
#include "scenes/splash_scene.hpp"

namespace sumfire {
namespace {

using SplashTest = ui_test::UiFixture;

TEST_F(SplashTest, TheSplashSwitchesToTheMenuOnlyAfterTheShake) {
  RegisterSceneFlow(*app);
  app->Scenes().Register(SceneGlobals::MAIN_MENU, [](engine::Scene&) {});
  app->LoadScene(SceneGlobals::SPLASH);
  auto* view = ActiveScene().FindComponent<SplashSceneView>();
  ASSERT_NE(view, nullptr);
  SplashSceneModel& model = *view->GetSceneModel();
  EXPECT_TRUE(model.IsSetUp());
  EXPECT_TRUE(model.GetMethodPermitter()->IsBlocked(SplashSceneModel::GO_TO_MENU_SCENE_PERMISSION));

  std::vector<std::string> sounds;
  auto listen = model.GetAudioManagerModel()->PlaySoloAudioEvent().Subscribe(
      [&](const std::string& path, int, float, float) { sounds.push_back(path); });

  const double shakeEnd = SplashSceneView::SHAKE_DELAY + SplashSceneView::SHAKE_DURATION;
  Seconds(shakeEnd - 0.1);
  EXPECT_EQ(model.GetSceneManagerModel()->PendingScene(), "");
  EXPECT_EQ(sounds, std::vector<std::string>{SplashSceneView::SPLASH_CHIME});
  Seconds(0.2);
  EXPECT_EQ(model.GetSceneManagerModel()->PendingScene(), SceneGlobals::MAIN_MENU);
  EXPECT_EQ(ActiveScene().Name(), SceneGlobals::SPLASH);
  Seconds(BaseSceneModel::OVERLAY_SPEED + 0.1);
  EXPECT_EQ(ActiveScene().Name(), SceneGlobals::MAIN_MENU);
}

}  // namespace
}  // namespace sumfire
