/*
 * Tweens the camera from a given size to its model's size, with the early exit and the tween's end
 * sharing one finish step.
 */
#include "scenes/opening_zoom.hpp"

#include <utility>

#include "engine/core/camera.hpp"
#include "engine/tween/ease.hpp"
#include "engine/ui/tweens.hpp"

namespace sumfire {

void PlayOpeningZoom(const engine::ObjectRef<CameraView>& cameraView,
                     const std::shared_ptr<CameraModel>& cameraModel, float startSize,
                     float seconds, std::function<void()> done) {
  auto finish = [cameraView, done = std::move(done)] {
    // Looked up again because the view may be gone when the tween ends.
    if (auto* chained = cameraView.Get()) chained->SetCameraChainedToView(true);
    done();
  };
  CameraView* view = cameraView.Get();
  engine::Camera* camera = view ? view->Camera() : nullptr;
  if (camera == nullptr || !cameraModel) {
    finish();
    return;
  }
  // Unchained first, so the view does not fight the tween over the size.
  view->SetCameraChainedToView(false);
  camera->SetOrthographicSize(startSize);
  engine::ui::Tweens::OrthographicSize(*camera, cameraModel->OrthographicSize(), seconds)
      ->SetEase(engine::tween::Ease::OutBack)
      .OnComplete(std::move(finish));
}

}  // namespace sumfire
