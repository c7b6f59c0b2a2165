#include "ui/popups/list_popup_view.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "localization/localization_system.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;

namespace {
// The list stops this far above the frame's content bottom.
constexpr float LIST_BOTTOM_INSET = PopupFrame::PADDING / 2;
// The shortest list shown (an empty one keeps a frame of sensible size).
constexpr float MIN_LIST_HEIGHT = 60;
}  // namespace

void ListPopupView::SetUpList(const PopupFrame& frame, const std::string& titleKey,
                              const std::string& rowsName) {
  frame.title->SetLocalizedString(localization::Localization::Instance().Localize(titleKey));
  _root = frame.root;
  // The viewport: clips the rows and catches drags between them.
  SceneObject& viewport = frame.content->CreateChild("List");
  viewport.AddComponent<engine::ui::RectTransform>(Vector2{0, 0}, Vector2{1, 1},
                                                   Vector2{0, LIST_BOTTOM_INSET / 2},
                                                   Vector2{0, -LIST_BOTTOM_INSET});
  viewport.AddComponent<engine::ui::RectMask>();
  kit::AddImage(viewport, "", engine::Color{1, 1, 1, 0});
  auto& scroll = viewport.AddComponent<engine::ui::ScrollView>();
  SceneObject& rows = viewport.CreateChild(rowsName);
  _rows = &rows.AddComponent<engine::ui::RectTransform>(
      Vector2{0, 1}, Vector2{1, 1}, Vector2{0, 0}, Vector2{0, MIN_LIST_HEIGHT}, Vector2{0.5f, 1});
  scroll.SetContent(_rows.Get());
  _scroll = &scroll;
  if (frame.closeButton != nullptr) {
    frame.closeButton->Object().SetActive(true);
    SetOptionalCloseButton(frame.closeButton);
  }
}

SceneObject* ListPopupView::Rows() const {
  engine::ui::RectTransform* rows = _rows.Get();
  return rows != nullptr ? &rows->Object() : nullptr;
}

void ListPopupView::FitRows(float height) {
  _rowsHeight = std::max(height, MIN_LIST_HEIGHT);
  Fit();
}

float ListPopupView::FreeHeight() const {
  SceneObject* root = _root.Get();
  auto* rect = root != nullptr ? root->GetComponent<engine::ui::RectTransform>() : nullptr;
  engine::ui::Canvas* canvas = rect != nullptr ? rect->GetCanvas() : nullptr;
  return canvas != nullptr ? canvas->Size().y - 2 * SCREEN_MARGIN : kit::REFERENCE.y;
}

void ListPopupView::Fit() {
  SceneObject* root = _root.Get();
  engine::ui::RectTransform* rows = _rows.Get();
  if (root == nullptr || rows == nullptr) return;
  const float free = FreeHeight();
  _fittedFor = free;
  rows->SetSizeDelta({0, _rowsHeight});
  // The frame holds the whole list when it can, else as much as the screen leaves room for.
  const float shown =
      std::clamp(free - PopupFrame::HeightFor(0) + LIST_BOTTOM_INSET, MIN_LIST_HEIGHT, _rowsHeight);
  PopupFrame::Resize(*root, {WIDTH, PopupFrame::HeightFor(shown - LIST_BOTTOM_INSET)});
  if (auto* scroll = _scroll.Get()) scroll->ScrollBy(0);  // keeps the rows inside the new range
}

void ListPopupView::OnUpdate(float deltaSeconds) {
  GamePopupView::OnUpdate(deltaSeconds);
  if (_fittedFor >= 0 && FreeHeight() != _fittedFor) Fit();
}

}  // namespace sumfire
