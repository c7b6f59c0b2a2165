/*
 * Declares a scene split into a model that queues one guarded scene switch and a view that decides
 * when the guard opens. The permission number in the model is the link between the two: the view
 * blocks it in SetLinks and lifts it through the stored signaller.
 */
#pragma once
// The first scene: the logo animation, then the switch to the main menu, released only when
// the camera shake at the end of the animation has finished.

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/method_permitter.hpp"
#include "scenes/base_scene_model.hpp"
#include "scenes/base_scene_view.hpp"

namespace sumfire::engine {
class Application;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace sumfire::engine

namespace sumfire {

class SplashSceneModel : public BaseSceneModel {
 public:
  // Both the queued switch and the view's block use this number; if they differed, the animation
  // would no longer hold back the switch.
  static constexpr int GO_TO_MENU_SCENE_PERMISSION = 0;
  explicit SplashSceneModel(float orthographicSize, SceneModelOptions options = {})
      : BaseSceneModel(orthographicSize, std::move(options)) {}

 protected:
  void OnModelReady() override;
};

class SplashSceneView : public BaseSceneView<SplashSceneModel> {
 public:
  static constexpr const char* SPLASH_CHIME = "Splash/LogoJingle";
  // The animation (seconds).
  static constexpr float CHIME_DELAY = 0.95f;
  static constexpr float TITLE_DELAY = 0.85f;
  static constexpr float SUBTITLE_DELAY = 0.95f;
  static constexpr float SLIDE_DURATION = 0.5f;
  // The effects overlap: the title slides from 0.85 to 1.35 seconds, the subtitle from 0.95 to
  // 1.45, and the logo fades in from 1.15 to 1.6.
  static constexpr float LOGO_DELAY = 1.15f;
  static constexpr float LOGO_FADE = 0.45f;
  static constexpr float SHAKE_DELAY = 1.15f;
  // With its delay of 1.15 the shake ends at 2.65 seconds, after the other tweens. Lengthening one
  // of those past that point would let the scene change cut it off.
  static constexpr float SHAKE_DURATION = 1.5f;
  static constexpr float SHAKE_STRENGTH = 0.1f;
  static constexpr int SHAKE_VIBRATO = 20;
  static constexpr float SHAKE_RANDOMNESS = 90;

  // References to the elements OnViewReady animates. An empty one is skipped there.
  struct Parts {
    engine::ObjectRef<engine::ui::RectTransform> title;
    engine::ObjectRef<engine::ui::RectTransform> subtitle;
    engine::ObjectRef<engine::ui::Image> logo;
  };
  SplashSceneView() = default;
  explicit SplashSceneView(Parts parts) : _parts(std::move(parts)) {}
  // Copies the element references but not the signaller or the saved positions, which belong to
  // one running animation.
  SplashSceneView(const SplashSceneView& other) : BaseSceneView(other), _parts(other._parts) {}

  // Builds the splash scene (registered as SceneGlobals::SPLASH).
  static void Build(engine::Scene& scene);
  static void Register(engine::Application& app);

 protected:
  std::shared_ptr<SplashSceneModel> CreateSceneModel() override;
  void SetLinks(SplashSceneModel& sceneModel) override;
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void ReleaseSwitch();

  Parts _parts;
  MethodPermitter::Signaller _nextSceneSwitchPermissionGiver;
  engine::Vector2 _posLogoTitle;
  engine::Vector2 _posLogoSubTitle;
  float _logoImageAlpha = 1;
};

}  // namespace sumfire
