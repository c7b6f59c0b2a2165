/*
 * Builds the object tree that scenes share: a camera with an optional space backdrop, then
 * separate canvases for the interface, popups, ads and colour overlay. The canvases stack by their
 * sort constants, while panels inside the popup canvas rely on their creation order. Build records
 * the pieces in a SceneLayout, whose views FinishScene later passes to the scene view on the root
 * object.
 */
#include "scenes/scene_layout.hpp"

#include "engine/core/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/world/camera_view.hpp"
#include "scenes/overlay_color_manager.hpp"
#include "scenes/safe_area.hpp"
#include "ui/ads/ad_screens.hpp"
#include "ui/backdrop/space_backdrop.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/mono_popup_manager_view.hpp"
#include "ui/topbar/top_bar_view.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;

SceneLayout SceneLayout::Build(engine::Scene& scene, const Options& options) {
  SceneLayout layout;
  SceneObject& cameraObject = scene.CreateObject("Main Camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>(options.cameraSize);
  camera.SetBackgroundColor(options.background);
  layout.views.camera = &cameraObject.AddComponent<CameraView>();
  layout.camera = &cameraObject;
  if (options.backdrop) {
    // An orthographic size is half the visible height, so a backdrop height of 20 becomes 10; a
    // height of 0 gives 5.
    const float halfHeight =
        options.backdropHeight > 0 ? options.backdropHeight / 2 : ORTHOGRAPHIC_SIZE;
    auto& space = ui::backdrop::AddSpaceBackdrop(scene, halfHeight, options.starsDrift);
    space.Object().GetTransform().SetPosition({0, options.backdropCentreY, 0});
  }

  SceneObject& canvas = scene.CreateObject("Canvas");
  kit::MakeCanvas(canvas, CANVAS_SORT);
  SceneObject& safe = kit::Stretched(canvas, "SafeArea");
  safe.AddComponent<SafeArea>();
  layout.canvas = &canvas;
  layout.content = &safe;
  // Without a top bar this is 0, and both the room and the column use the full height.
  const float bar = options.topBar ? TopBarView::HEIGHT : 0;
  SceneObject& room = safe.CreateChild("ColumnRoom");
  // Stretched over the safe area, made shorter by the bar and moved down by half of it, so only
  // the top edge gives way: a bar of 80 lowers the top by 80 and leaves the bottom in place.
  room.AddComponent<engine::ui::RectTransform>(engine::Vector2{0, 0}, engine::Vector2{1, 1},
                                               engine::Vector2{0, -bar / 2},
                                               engine::Vector2{0, -bar});
  // The size is the column's full design size; for a bar of 80 it is 480 x 880.
  layout.column = &kit::FitColumn(room, "Column", {COLUMN_WIDTH, kit::REFERENCE.y - bar});
  if (options.topBar) layout.views.topBar = &TopBarView::Build(safe);

  SceneObject& popupCanvas = scene.CreateObject("PopupCanvas");
  kit::MakeCanvas(popupCanvas, POPUP_CANVAS_SORT);
  SceneObject& popupArea = kit::Stretched(popupCanvas, "PopupSafeArea");
  popupArea.AddComponent<SafeArea>();
  SceneObject& unfocussed = kit::Stretched(popupArea, "UnfocussedPopups");
  // The backdrop goes between the unfocussed popups and the focussed one.
  SceneObject& backdropObject = kit::Stretched(popupArea, "Backdrop");
  auto& backdrop = kit::AddImage(backdropObject, "", kit::BACKDROP);
  // Hidden from the start, since it would otherwise cover the interface canvas while no popup is
  // open.
  backdropObject.SetActive(false);
  SceneObject& focussed = kit::Stretched(popupArea, "FocussedPopup");
  auto& popupView = popupCanvas.AddComponent<MonoPopupManagerView>();
  popupView.SetHolders(&backdrop, &unfocussed, &focussed);
  layout.views.popupManager = &popupView;

  ui::BuildAdCanvas(scene, AD_CANVAS_SORT);

  SceneObject& overlayCanvas = scene.CreateObject("OverlayCanvas");
  kit::MakeCanvas(overlayCanvas, OVERLAY_CANVAS_SORT);
  SceneObject& overlay = kit::Stretched(overlayCanvas, "Overlay");
  // The image goes on before the view, which works on the image of its own object.
  kit::AddImage(overlay, "", engine::Color{0, 0, 0, 1});
  layout.views.overlay = &overlay.AddComponent<OverlayColorManagerView>();
  return layout;
}

SceneObject& SceneLayout::BuildPlayCanvas(engine::Scene& scene, engine::Vector2 reference) {
  SceneObject& playCanvas = scene.CreateObject("PlayCanvas");
  playCanvas.AddComponent<engine::ui::RectTransform>();
  // Set up by hand because this canvas has its own reference resolution; the 1.0 makes it scale by
  // the screen's height, and sort order -1 puts it behind the interface canvas at 0.
  playCanvas.AddComponent<engine::ui::Canvas>(reference, 1.0f, PLAY_CANVAS_SORT);
  SceneObject& play = kit::Stretched(playCanvas, "PlaySafeArea");
  play.AddComponent<SafeArea>();
  return play;
}

// Defined here because the header only forward-declares Scene and SceneObject, while the
// FinishScene template there needs a root to build on.
SceneObject& SceneLayout::CreateRoot(engine::Scene& scene) {
  return scene.CreateObject(ROOT_OBJECT);
}

}  // namespace sumfire
