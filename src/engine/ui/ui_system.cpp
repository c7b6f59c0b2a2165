#include "engine/ui/ui_system.hpp"

#include <algorithm>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace sumfire::engine::ui {
namespace {

struct Visitor {
  render::DrawList* list = nullptr;  // null: hit testing only
  const Canvas* canvas = nullptr;
  std::vector<Graphic*>* targets = nullptr;  // raycast targets in draw order

  void Visit(SceneObject& object, float alpha, bool blocks) {
    if (object.IsDestroyed() || !object.ActiveSelf()) return;
    for (auto* group : object.GetComponents<CanvasGroup>()) {
      if (!group->Enabled()) continue;
      alpha *= group->Alpha();
      if (!group->BlocksRaycasts()) blocks = false;
    }
    for (auto* layout : object.GetComponents<LayoutGroup>())
      if (layout->Enabled()) layout->Rebuild();
    for (auto* graphic : object.GetComponents<Graphic>()) {
      if (!graphic->Enabled()) continue;
      if (list != nullptr) {
        UiDrawContext context{*list, *canvas, alpha};
        graphic->Draw(context);
      }
      if (targets != nullptr && blocks && graphic->RaycastTarget()) targets->push_back(graphic);
    }
    for (SceneObject* child : object.Children()) Visit(*child, alpha, blocks);
  }
};

void Walk(const Scene& scene, render::DrawList* list, std::vector<Graphic*>* targets) {
  for (Canvas* canvas : RootCanvases(scene)) {
    Visitor visitor{list, canvas, targets};
    visitor.Visit(canvas->Object(), 1.0f, true);
  }
}

}  // namespace

std::vector<Canvas*> RootCanvases(const Scene& scene) {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : scene.FindComponents<Canvas>(false)) {
    if (!canvas->Enabled()) continue;
    bool nested = false;
    for (const SceneObject* o = canvas->Object().Parent(); o != nullptr && !nested; o = o->Parent())
      nested = o->GetComponent<Canvas>() != nullptr;
    if (!nested) roots.push_back(canvas);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->SortOrder() < b->SortOrder();
  });
  return roots;
}

void RebuildLayouts(const Scene& scene) {
  for (auto* layout : scene.FindComponents<LayoutGroup>(false))
    if (layout->Enabled()) layout->Rebuild();
}

void CollectCanvases(const Scene& scene, render::DrawList& list) {
  Walk(scene, &list, nullptr);
}

std::vector<Graphic*> RaycastAll(const Scene& scene, Vector2 screen) {
  std::vector<Graphic*> targets;
  Walk(scene, nullptr, &targets);
  std::vector<Graphic*> hits;
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    RectTransform* rect = (*it)->Rect();
    if (rect != nullptr && rect->ContainsScreenPoint(screen)) hits.push_back(*it);
  }
  return hits;
}

Graphic* Raycast(const Scene& scene, Vector2 screen) {
  auto hits = RaycastAll(scene, screen);
  return hits.empty() ? nullptr : hits.front();
}

Button* ButtonFor(const Graphic& graphic) {
  for (const SceneObject* o = graphic.ObjectOrNull(); o != nullptr; o = o->Parent()) {
    for (auto* button : o->GetComponents<Button>())
      if (button->Enabled()) return button;
    if (o->GetComponent<Canvas>() != nullptr) break;
  }
  return nullptr;
}

}  // namespace sumfire::engine::ui
