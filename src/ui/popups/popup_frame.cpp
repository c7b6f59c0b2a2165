/*
 * Builds the objects of a popup frame under a root and resizes them later through that root alone.
 * A stretched layer below the root holds the picture, the title band, the content area and the
 * close button. They hang on anchors, so a new root size reaches them with no further call.
 */
#include "ui/popups/popup_frame.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;

namespace {
// The frame picture (480 x 560) keeps these insets at their size: the rounded corners, the
// title band (84 pixels) with the top of the inner line, and the bottom of the inner line.
constexpr engine::ui::SliceBorder FRAME_BORDER{36, 120, 36, 40};
}  // namespace

PopupFrame PopupFrame::Build(SceneObject& parent, const std::string& name, engine::Vector2 size) {
  PopupFrame frame;
  SceneObject& root = kit::Element(parent, name, {0.5f, 0.5f}, {0, 0}, size);
  frame.root = &root;
  SceneObject& fit = kit::Stretched(root, "Fit");
  fit.AddComponent<PopupFit>();
  frame.fit = &fit;
  SceneObject& background = kit::Stretched(fit, "Frame");
  kit::AddImage(background, kit::POPUP_FRAME, kit::WHITE).SetBorder(FRAME_BORDER);

  SceneObject& band = fit.CreateChild("TitleBand");
  // Spans the top edge, 116 units narrower than the frame (2 x 28 + 60): 384 in a frame 500 wide,
  // with 58 free on either side.
  band.AddComponent<engine::ui::RectTransform>(engine::Vector2{0, 1}, engine::Vector2{1, 1},
                                               engine::Vector2{0, -TITLE_BAND / 2},
                                               engine::Vector2{-2 * PADDING - 60, TITLE_BAND});
  frame.title = &kit::Label(band, "Title", localization::LocalizedString(), kit::TITLE_FONT);
  if (auto* text = frame.title->TextComponent()) text->SetShrinkToFit(true);

  SceneObject& content = fit.CreateChild("Content");
  // In a 500 x 400 frame the content is 444 x 288. Its centre is shifted down by half the band,
  // which leaves 14 units under the band and 14 above the bottom edge.
  content.AddComponent<engine::ui::RectTransform>(
      engine::Vector2{0, 0}, engine::Vector2{1, 1}, engine::Vector2{0, -TITLE_BAND / 2},
      engine::Vector2{-2 * PADDING, -TITLE_BAND - PADDING});
  frame.content = &content;

  frame.closeButton = &kit::MakeIconButton(fit, "CloseButton", "close", {1, 1}, {-8, -8}, {56, 56});
  // Hidden until the popup that wants it switches it on.
  frame.closeButton->Object().SetActive(false);
  return frame;
}

void PopupFrame::Resize(SceneObject& root, engine::Vector2 size) {
  if (auto* rect = root.GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta(size);
}

}  // namespace sumfire
