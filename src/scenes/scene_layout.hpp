#pragma once
// What every scene is made of, built in code on the 540 x 960 portrait reference canvas:
//   "Main Camera"   the world camera with its CameraView;
//   "Canvas"        the scene's interface; `content` is its safe-area panel, `column` the
//                   portrait column below the top bar in it (see below);
//   "PopupCanvas"   the popups above it: unfocussed popups, the backdrop, the focussed popup;
//   "AdCanvas"      the ad loading blocker and the house ad screen above the popups;
//   "OverlayCanvas" the full-screen colour overlay above everything.
// A scene builder makes the layout, adds its own content, and finishes with the root object
// that carries its scene view (FinishScene), which must come last so that every other view
// exists when the scene view builds the scene.

#include "engine/core/math.hpp"
#include "scenes/base_scene_view.hpp"

namespace sumfire::engine {
class Scene;
class SceneObject;
}  // namespace sumfire::engine

namespace sumfire {

class SceneLayout {
 public:
  static constexpr float ORTHOGRAPHIC_SIZE = 5.0f;
  static constexpr int CANVAS_SORT = 0;
  static constexpr int PLAY_CANVAS_SORT = -1;
  static constexpr int POPUP_CANVAS_SORT = 10;
  static constexpr int AD_CANVAS_SORT = 50;
  static constexpr int OVERLAY_CANVAS_SORT = 100;
  static constexpr const char* ROOT_OBJECT = "SceneRoot";
  static constexpr float COLUMN_WIDTH = 480;

  struct Options {
    bool topBar = true;
    // The world camera's orthographic size as the scene is built.
    float cameraSize = ORTHOGRAPHIC_SIZE;
    engine::Color background{0.043f, 0.063f, 0.188f, 1};
    // The space backdrop (gradient and star layers) behind the world; its stars drift in
    // play and stay still in menus.
    bool backdrop = true;
    bool starsDrift = false;
    // The backdrop's height and centre in world units (0 height: the camera's view).
    float backdropHeight = 0;
    float backdropCentreY = 0;
  };

  engine::SceneObject* camera = nullptr;
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* content = nullptr;  // the safe-area panel of the canvas
  // The reference canvas below the top bar (COLUMN_WIDTH wide, centred in the room below the
  // bar). A screen laid out for the tall portrait window puts its pieces here: on a low or
  // narrow window the whole column shrinks to fit, so every text stays apart and every button
  // on the screen, and at 540 x 960 it is exactly the room below the bar.
  engine::SceneObject* column = nullptr;
  SceneRootView::SceneViews views;

  static SceneLayout Build(engine::Scene& scene, const Options& options);
  static SceneLayout Build(engine::Scene& scene) { return Build(scene, Options{}); }

  // A play scene's own interface canvas ("PlayCanvas", below the scene's canvas) at its own
  // reference resolution, scaled to the screen's height; gives its safe-area panel
  // ("PlaySafeArea").
  static engine::SceneObject& BuildPlayCanvas(engine::Scene& scene, engine::Vector2 reference);

  // The root object with the scene view of type V, given the layout's views.
  template <typename V, typename... Args>
  V& FinishScene(engine::Scene& scene, Args&&... args) const {
    V& view = CreateRoot(scene).template AddComponent<V>(std::forward<Args>(args)...);
    view.SetSceneViews(views);
    return view;
  }

 private:
  static engine::SceneObject& CreateRoot(engine::Scene& scene);
};

}  // namespace sumfire
