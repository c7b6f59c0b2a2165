/*
 * Scales an element down to fit its parent or canvas by measuring the room, taking off the margin
 * and writing the tighter axis ratio as the local scale.
 */
#include "engine/ui/shrink_to_fit.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace sumfire::engine::ui {

void ShrinkToFit::Fit() {
  auto* rect = GetComponent<RectTransform>();
  if (rect == nullptr) return;
  Vector2 room;
  if (_room == Room::Canvas) {
    const Canvas* canvas = rect->GetCanvas();
    if (canvas == nullptr) return;
    room = canvas->Size();
  } else {
    const SceneObject* parent = Object().Parent();
    const auto* parentRect = parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
    if (parentRect == nullptr) return;
    room = parentRect->Size();
  }
  room = room - Vector2{2 * _margin, 2 * _margin};
  const Vector2 size = rect->Size();
  float scale = 1;
  // Size() leaves out the element's own scale, so the result doesn't feed back into the next fit.
  // A 400 x 1200 element in 540 x 900 gets 0.75 from its height. An axis with no size or room is
  // skipped.
  if (size.x > 0 && room.x > 0) scale = std::min(scale, room.x / size.x);
  if (size.y > 0 && room.y > 0) scale = std::min(scale, room.y / size.y);
  // The transform is written only on a change, so a first result of 1 leaves it untouched.
  if (scale == _scale) return;
  _scale = scale;
  Object().GetTransform().SetLocalScale({scale, scale, 1});
}

}  // namespace sumfire::engine::ui
