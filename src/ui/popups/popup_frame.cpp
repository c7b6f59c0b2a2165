#include "ui/popups/popup_frame.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;

namespace {
// The frame picture's title band is this share of its height (84 of 560 pixels); the picture
// stretches with the frame, so the title follows the band it draws.
constexpr float PICTURE_BAND_SHARE = 84.0f / 560.0f;

void PlaceTitle(SceneObject& root, float frameHeight) {
  SceneObject* band = root.FindChild("TitleBand");
  auto* rect = band != nullptr ? band->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (rect == nullptr) return;
  const float height = std::min(PopupFrame::TITLE_BAND, frameHeight * PICTURE_BAND_SHARE);
  rect->SetAnchoredPosition({0, -height / 2});
  rect->SetSizeDelta({rect->SizeDelta().x, height});
}
}  // namespace

PopupFrame PopupFrame::Build(SceneObject& parent, const std::string& name, engine::Vector2 size) {
  PopupFrame frame;
  SceneObject& root = kit::Element(parent, name, {0.5f, 0.5f}, {0, 0}, size);
  frame.root = &root;
  SceneObject& background = kit::Stretched(root, "Frame");
  kit::AddImage(background, kit::POPUP_FRAME, kit::WHITE);

  SceneObject& band = root.CreateChild("TitleBand");
  band.AddComponent<engine::ui::RectTransform>(engine::Vector2{0, 1}, engine::Vector2{1, 1},
                                               engine::Vector2{0, -TITLE_BAND / 2},
                                               engine::Vector2{-2 * PADDING - 60, TITLE_BAND});
  frame.title = &kit::Label(band, "Title", localization::LocalizedString(), kit::TITLE_FONT);

  SceneObject& content = root.CreateChild("Content");
  content.AddComponent<engine::ui::RectTransform>(
      engine::Vector2{0, 0}, engine::Vector2{1, 1}, engine::Vector2{0, -TITLE_BAND / 2},
      engine::Vector2{-2 * PADDING, -TITLE_BAND - PADDING});
  frame.content = &content;

  frame.closeButton =
      &kit::MakeIconButton(root, "CloseButton", "close", {1, 1}, {-8, -8}, {56, 56});
  frame.closeButton->Object().SetActive(false);
  PlaceTitle(root, size.y);
  return frame;
}

void PopupFrame::Resize(SceneObject& root, engine::Vector2 size) {
  if (auto* rect = root.GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta(size);
  PlaceTitle(root, size.y);
}

}  // namespace sumfire
