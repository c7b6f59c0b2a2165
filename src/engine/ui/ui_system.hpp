#pragma once
// Drawing and hit testing of a scene's canvases.
//
// Canvases (objects with a Canvas and no canvas above them) are drawn by sort order, then in
// hierarchy order; inside a canvas, parents before children and siblings in order, so the
// last drawn element is the topmost. Hit tests go topmost first and take only raycast-target
// graphics of active objects whose groups block touches.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/draw_list.hpp"

namespace sumfire::engine {
class Scene;
class SceneObject;
}  // namespace sumfire::engine

namespace sumfire::engine::ui {

class Canvas;
class Graphic;
class Button;

// Root canvases of the scene in draw order.
std::vector<Canvas*> RootCanvases(const Scene& scene);
// Places the children of every active layout group.
void RebuildLayouts(const Scene& scene);
// Adds every canvas of the scene to the list (layouts are rebuilt first).
void CollectCanvases(const Scene& scene, render::DrawList& list);
// Graphics under a screen point (pixels, origin top left), topmost first.
std::vector<Graphic*> RaycastAll(const Scene& scene, Vector2 screen);
Graphic* Raycast(const Scene& scene, Vector2 screen);
// The topmost graphic under each point (null where none), as Raycast gives it, in one walk of
// the canvases (for readers that test many points at once).
std::vector<Graphic*> RaycastEach(const Scene& scene, const std::vector<Vector2>& screens);
// The button that takes a pointer hit on this graphic: the first enabled button on its
// object or up its parents; null when none.
Button* ButtonFor(const Graphic& graphic);
class ScrollView;
// The scroll view that takes drags starting on this graphic (the nearest up its parents).
ScrollView* ScrollViewFor(const Graphic& graphic);

}  // namespace sumfire::engine::ui
