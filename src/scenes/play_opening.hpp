#pragma once
// The opening of a play scene: a black flash over the whole screen and, at the same time, a
// camera zoom from close up out to the camera model's size, the camera unchained from its view
// meanwhile. The owner links its interface when the flash has gone; the game waits behind a
// permission held closed until the zoom has ended.

#include <functional>
#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/lifetime.hpp"
#include "framework/core/method_permitter.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/camera_view.hpp"

namespace sumfire {

class OverlayColorManagerModel;

class PlayOpening {
 public:
  static constexpr float FLASH_STAY_SECONDS = 0.1f;
  static constexpr float FLASH_OUT_SECONDS = 0.5f;
  static constexpr float ZOOM_START_SIZE = 1.0f;
  static constexpr float ZOOM_SECONDS = 2.0f;

  // Closes `permission` of `permitter` until the zoom has ended.
  void HoldUntilZoomEnds(MethodPermitter& permitter, int permission);
  // `afterFlash` runs when the flash has gone (at once without an overlay); the held permission
  // opens when the zoom has ended (at once without a camera or a camera model). Neither happens
  // once `life` is over; the owner of `life` must own this object.
  void Play(const engine::ObjectRef<CameraView>& cameraView,
            const std::shared_ptr<CameraModel>& cameraModel,
            const std::shared_ptr<OverlayColorManagerModel>& overlay, engine::Lifetime life,
            std::function<void()> afterFlash);
  // Ends a zoom still running where it is, chains the camera to its view again and forgets the
  // held permission (it stays closed).
  void Stop();
  bool IsCameraAnimating() const { return _cameraAnimating; }

 private:
  engine::ObjectRef<CameraView> _cameraView;
  MethodPermitter::Signaller _release;
  bool _cameraAnimating = false;
};

}  // namespace sumfire
