#pragma once
// The opening camera move of a play scene: the camera starts zoomed in and eases out to its
// model's size while it is unchained from its view; then it is chained again and `done` runs.

#include <functional>
#include <memory>

#include "engine/core/handle.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/camera_view.hpp"

namespace sumfire {

// Without a camera or a camera model, `done` runs at once. `done` must check its owner's life:
// it may run after the scene that asked for it is gone.
void PlayOpeningZoom(const engine::ObjectRef<CameraView>& cameraView,
                     const std::shared_ptr<CameraModel>& cameraModel, float startSize,
                     float seconds, std::function<void()> done);

}  // namespace sumfire
