/*
 * Walks a scene's root canvases depth first, carrying alpha, touch blocking and clipping down the
 * tree, and either fills a draw list or gathers raycast targets. Both uses share one visitor, so
 * what is hit matches the order and clipping of what is drawn. Hit tests then read the gathered
 * targets backwards, because the last drawn lies on top. From a hit graphic, ButtonFor and
 * ScrollViewFor climb the parents to the widget that reacts to it.
 */
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <optional>

#include "engine/core/component_cast.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace sumfire::engine::ui {
namespace {

// Keeps a copy of the clip in force when the graphic was visited, since the visitor's own clip
// changes as it leaves a mask.
struct Target {
  Graphic* graphic;
  std::optional<Rect> clip;  // screen pixels
};

// No first rectangle means unclipped, so the second is the result. Disjoint rectangles give a zero
// size instead of a negative one: spans 0..10 and 20..30 give x0 = 20, x1 = 10 and a width of 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const float x1 = std::min(a->XMax(), b.XMax()), y1 = std::min(a->YMax(), b.YMax());
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct Visitor {
  render::DrawList* list = nullptr;  // null: hit testing only
  const Canvas* canvas = nullptr;
  std::vector<Target>* targets = nullptr;  // raycast targets in draw order
  std::optional<Rect> clip;

  // Alpha and blocks are passed by value, so a group's changes reach this object and its
  // descendants but not its siblings. The clip is a member shared by the whole walk and has to be
  // put back by hand.
  void Visit(SceneObject& object, float alpha, bool blocks, const RectPlacement* parentPlacement) {
    if (object.IsDestroyed() || !object.ActiveSelf()) return;
    // One pass over the components: groups, layouts, masks and the rectangle first.
    const std::vector<Behaviour*> components = object.Components();
    RectTransform* rect = nullptr;
    bool masked = false;
    for (Behaviour* b : components) {
      // The rectangle is looked for before the enabled check, so a disabled one still places the
      // object.
      if (rect == nullptr)
        if (auto* r = ComponentCast<RectTransform>(b)) {
          rect = r;
          continue;
        }
      if (!b->Enabled()) continue;
      if (auto* group = ComponentCast<CanvasGroup>(b)) {
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Blocking can be switched off on
        // the way down but not on again by an inner group.
        alpha *= group->Alpha();
        if (!group->BlocksRaycasts()) blocks = false;
      } else if (auto* layout = ComponentCast<LayoutGroup>(b)) {
        // Has to happen before the children are visited, because their placements are computed
        // from the positions set here.
        layout->Rebuild();
      } else if (ComponentCast<RectMask>(b) != nullptr) {
        masked = true;
      }
    }
    RectPlacement placement;
    // Stays null without a rectangle; the children then get no parent placement rather than the
    // one from further up.
    const RectPlacement* own = nullptr;
    if (rect != nullptr) {
      placement = rect->PlacementIn(parentPlacement);
      own = &placement;
    }
    const std::optional<Rect> outerClip = clip;
    if (masked && rect != nullptr) {
      // Set before this object's graphics are handled, so the mask clips them as well as its
      // descendants. A mask inside a mask can only narrow the clip.
      clip = Intersect(clip, rect->ScreenBounds());
      if (list != nullptr) list->SetClip(clip);
    } else {
      // A mask without a rectangle has changed no clip, so the restore at the end is skipped.
      masked = false;
    }
    for (Behaviour* b : components) {
      auto* graphic = ComponentCast<Graphic>(b);
      if (graphic == nullptr || !graphic->Enabled()) continue;
      if (list != nullptr) {
        UiDrawContext context{*list, *canvas, alpha, own};
        graphic->Draw(context);
      }
      // Alpha is not looked at, so a faded-out graphic remains a target unless a group stops
      // blocking.
      if (targets != nullptr && blocks && graphic->RaycastTarget())
        targets->push_back(Target{graphic, clip});
    }
    for (SceneObject* child : object.Children()) Visit(*child, alpha, blocks, own);
    if (masked) {
      clip = outerClip;
      if (list != nullptr) list->SetClip(clip);
    }
  }
};

void Walk(const Scene& scene, render::DrawList* list, std::vector<Target>* targets) {
  for (Canvas* canvas : RootCanvases(scene)) {
    Visitor visitor{list, canvas, targets, std::nullopt};
    visitor.Visit(canvas->Object(), 1.0f, true, nullptr);
  }
}

}  // namespace

std::vector<Canvas*> RootCanvases(const Scene& scene) {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : scene.FindComponents<Canvas>(false)) {
    if (!canvas->Enabled()) continue;
    bool nested = false;
    // A nested canvas is reached through its parent's walk; listing it here as well would visit it
    // twice.
    for (const SceneObject* o = canvas->Object().Parent(); o != nullptr && !nested; o = o->Parent())
      nested = o->GetComponent<Canvas>() != nullptr;
    if (!nested) roots.push_back(canvas);
  }
  // A stable sort keeps canvases of equal sort order in the order the scene returned them.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->SortOrder() < b->SortOrder();
  });
  return roots;
}

void RebuildLayouts(const Scene& scene) {
  // Runs every frame on the main thread: the list is kept so that it allocates nothing.
  static std::vector<LayoutGroup*> layouts;
  scene.CollectComponents(layouts, false);
  for (auto* layout : layouts)
    if (layout->Enabled()) layout->Rebuild();
  // Drops the raw pointers, which may not outlive the frame, while the vector keeps its capacity.
  layouts.clear();
}

void CollectCanvases(const Scene& scene, render::DrawList& list) {
  Walk(scene, &list, nullptr);
}

namespace {

// The targets under the point, topmost first; only the first with `firstOnly`.
std::vector<Graphic*> Hits(const std::vector<Target>& targets, Vector2 screen, bool firstOnly) {
  std::vector<Graphic*> hits;
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (it->clip && !it->clip->Contains(screen)) continue;
    RectTransform* rect = it->graphic->Rect();
    // A graphic without a rectangle has no area to test and cannot be hit.
    if (rect == nullptr || !rect->ContainsScreenPoint(screen)) continue;
    hits.push_back(it->graphic);
    if (firstOnly) break;
  }
  return hits;
}

}  // namespace

std::vector<Graphic*> RaycastAll(const Scene& scene, Vector2 screen) {
  std::vector<Target> targets;
  Walk(scene, nullptr, &targets);
  return Hits(targets, screen, false);
}

Graphic* Raycast(const Scene& scene, Vector2 screen) {
  // One point in gives exactly one entry out, so front() is valid even when nothing is hit.
  return RaycastEach(scene, {screen}).front();
}

std::vector<Graphic*> RaycastEach(const Scene& scene, const std::vector<Vector2>& screens) {
  std::vector<Target> targets;
  Walk(scene, nullptr, &targets);
  std::vector<Graphic*> topmost;
  topmost.reserve(screens.size());
  for (Vector2 screen : screens) {
    const std::vector<Graphic*> hits = Hits(targets, screen, true);
    // A miss is stored as null so that entry i still belongs to point i.
    topmost.push_back(hits.empty() ? nullptr : hits.front());
  }
  return topmost;
}

// Disabled buttons are passed over, but an enabled one that is not interactable is returned and so
// hides buttons further up; Click refuses it later.
Button* ButtonFor(const Graphic& graphic) {
  for (const SceneObject* o = graphic.ObjectOrNull(); o != nullptr; o = o->Parent()) {
    for (auto* button : o->GetComponents<Button>())
      if (button->Enabled()) return button;
    // Checked after the buttons, so one on the canvas object itself still counts, while the search
    // does not go beyond the nearest canvas.
    if (o->GetComponent<Canvas>() != nullptr) break;
  }
  return nullptr;
}

ScrollView* ScrollViewFor(const Graphic& graphic) {
  for (const SceneObject* o = graphic.ObjectOrNull(); o != nullptr; o = o->Parent()) {
    for (auto* scroll : o->GetComponents<ScrollView>())
      if (scroll->Enabled()) return scroll;
    // Same limit as in ButtonFor: a scroll view on the canvas object is found, one above it is
    // not.
    if (o->GetComponent<Canvas>() != nullptr) break;
  }
  return nullptr;
}

}  // namespace sumfire::engine::ui
