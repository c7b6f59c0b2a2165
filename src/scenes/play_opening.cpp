/*
 * Plays a black flash and a camera zoom at the same time and reports each end on its own: the
 * flash through the overlay's callback, the zoom by opening the permission kept in _release.
 * HoldUntilZoomEnds has to come before Play, because without a camera or camera model Play
 * finishes the zoom before it returns. Stop cuts a zoom short and drops the permission unopened.
 */
#include "scenes/play_opening.hpp"

#include <utility>

#include "engine/core/camera.hpp"
#include "engine/tween/ease.hpp"
#include "engine/ui/tweens.hpp"
#include "scenes/overlay_color_manager.hpp"

namespace sumfire {

using engine::ui::Tweens;

namespace {

// The camera starts at `startSize` and eases out to its model's size; then it is chained
// again and `done` runs.
void PlayZoom(const engine::ObjectRef<CameraView>& cameraView,
              const std::shared_ptr<CameraModel>& cameraModel, float startSize, float seconds,
              std::function<void()> done) {
  // One closure serves the immediate and the animated ending, so the camera is chained again and
  // `done` runs on both paths.
  auto finish = [cameraView, done = std::move(done)] {
    if (auto* chained = cameraView.Get()) chained->SetCameraChainedToView(true);
    done();
  };
  CameraView* view = cameraView.Get();
  engine::Camera* camera = view ? view->Camera() : nullptr;
  if (camera == nullptr || !cameraModel) {
    finish();
    return;
  }
  view->SetCameraChainedToView(false);
  camera->SetOrthographicSize(startSize);
  // OutBack runs a little past the model's size before it settles there.
  Tweens::OrthographicSize(*camera, cameraModel->OrthographicSize(), seconds)
      ->SetEase(engine::tween::Ease::OutBack)
      .OnComplete(std::move(finish));
}

}  // namespace

void PlayOpening::HoldUntilZoomEnds(MethodPermitter& permitter, int permission) {
  permitter.BlockPermission(permission, _release);
}

void PlayOpening::Play(const engine::ObjectRef<CameraView>& cameraView,
                       const std::shared_ptr<CameraModel>& cameraModel,
                       const std::shared_ptr<OverlayColorManagerModel>& overlay,
                       engine::Lifetime life, std::function<void()> afterFlash) {
  _cameraView = cameraView;
  // Set before PlayZoom, which may finish at once and clear the flag; set afterwards, it would
  // stay true.
  _cameraAnimating = true;
  if (overlay) {
    OverlayRequestData flash = OverlayRequestData::InOutEffect(
        engine::Color::Black(), FLASH_STAY_SECONDS, 0.0f, FLASH_OUT_SECONDS);
    flash.EndOverlayCallback = [life, afterFlash = std::move(afterFlash)] {
      if (life.Alive() && afterFlash) afterFlash();
    };
    overlay->RequestOverlay(flash);
  } else if (afterFlash) {
    afterFlash();
  }
  PlayZoom(cameraView, cameraModel, ZOOM_START_SIZE, ZOOM_SECONDS, [this, life] {
    if (!life.Alive()) return;
    _cameraAnimating = false;
    // The member is emptied before the call, so a release that leads back into this object finds
    // nothing held.
    if (MethodPermitter::Signaller release = std::move(_release)) {
      _release = nullptr;
      release();
    }
  });
}

void PlayOpening::Stop() {
  _release = nullptr;
  if (!_cameraAnimating) return;
  _cameraAnimating = false;
  if (auto* view = _cameraView.Get()) {
    if (engine::Camera* camera = view->Camera()) Tweens::Kill(camera);
    if (view->GetCameraModel()) view->SetCameraChainedToView(true);
  }
}

}  // namespace sumfire
