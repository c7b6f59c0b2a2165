/*
 * Builds interface pieces in layers: a child object gets a rectangle, then a picture or text, then
 * behaviour such as a button or a tap sound. The larger builders go through Element, Stretched,
 * AddImage and Label, so anchoring, click handling and localization are settled in few places.
 * ColumnArrangement goes on working after the build: on every update it measures its parent and
 * moves its registered pieces when the other form would show larger. The remaining helpers read or
 * change pieces already built.
 */
#include "ui/kit/ui_kit.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/shrink_to_fit.hpp"
#include "engine/ui/widgets.hpp"
#include "localization/localization_system.hpp"
#include "ui/feedback/interface_sounds.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::ui::kit {

using engine::SceneObject;
using engine::Vector2;
namespace eui = engine::ui;

std::string Icon(const std::string& name) {
  return "UI/Icons/" + name;
}

const char* PictureOf(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::Positive:
      return BUTTON_POSITIVE;
    case ButtonKind::Negative:
      return BUTTON_NEGATIVE;
    case ButtonKind::Neutral:
      return BUTTON_NEUTRAL;
    case ButtonKind::Buy:
      return BUTTON_BUY;
    case ButtonKind::Ad:
      return BUTTON_AD;
    case ButtonKind::Disabled:
      return BUTTON_DISABLED;
  }
  // Only a value outside the enumeration gets here. With no default case, the compiler can warn
  // when a new kind has no picture.
  return BUTTON_NEUTRAL;
}

eui::Canvas& MakeCanvas(SceneObject& object, int sortOrder) {
  object.AddComponent<eui::RectTransform>();
  return object.AddComponent<eui::Canvas>(REFERENCE, 0.5f, sortOrder);
}

SceneObject& Element(SceneObject& parent, std::string name, Vector2 anchor, Vector2 position,
                     Vector2 size) {
  SceneObject& object = parent.CreateChild(std::move(name));
  // One anchor serves for both corners, so the size stays as given instead of following the
  // parent.
  object.AddComponent<eui::RectTransform>(anchor, anchor, position, size);
  return object;
}

SceneObject& Stretched(SceneObject& parent, std::string name, float inset) {
  SceneObject& object = parent.CreateChild(std::move(name));
  object.AddComponent<eui::RectTransform>().Stretch({inset, inset});
  return object;
}

SceneObject& FitColumn(SceneObject& parent, std::string name, Vector2 size) {
  SceneObject& object = Element(parent, std::move(name), {0.5f, 0.5f}, {0, 0}, size);
  object.AddComponent<eui::ShrinkToFit>();
  return object;
}

void ColumnArrangement::Add(SceneObject& piece, Vector2 tall, Vector2 wide) {
  auto* rect = piece.GetComponent<eui::RectTransform>();
  if (rect == nullptr) return;
  rect->SetAnchoredPosition(_wide ? wide : tall);  // the arrangement of the moment
  _pieces.push_back({rect, tall, wide});
}

void ColumnArrangement::OnCreated() {
  // Read before the first Arrange, which may replace the rectangle's size with the wide one;
  // afterwards the tall size could not be recovered from it.
  if (auto* rect = GetComponent<eui::RectTransform>()) _tallSize = rect->Size();
  Arrange();
}

// Compares the scale each form needs to fit the parent and takes the larger. For a tall form of
// 500 x 800 and a wide one of 960 x 440 in a room of 960 x 540, tall gets min(1, 1.92, 0.675) =
// 0.675 and wide gets min(1, 1, 1.23) = 1, so the wide form is used.
void ColumnArrangement::Arrange() {
  auto* rect = GetComponent<eui::RectTransform>();
  const engine::SceneObject* parent = Object().Parent();
  const auto* room = parent != nullptr ? parent->GetComponent<eui::RectTransform>() : nullptr;
  // The sizes are divisors in the scale below, so with one of zero or less the column stays as it
  // is.
  if (rect == nullptr || room == nullptr || _tallSize.x <= 0 || _tallSize.y <= 0 ||
      _wideSize.x <= 0 || _wideSize.y <= 0)
    return;
  const engine::Vector2 space = room->Size();
  auto scaleFor = [space](engine::Vector2 size) {
    return std::min({1.0f, space.x / size.x, space.y / size.y});
  };
  // Strictly greater, so a tie goes to the tall form, as in a room where both fit at full size.
  const bool wide = scaleFor(_wideSize) > scaleFor(_tallSize);
  // Every update comes through here; sizes and positions are written only when the form flips.
  if (wide == _wide) return;
  _wide = wide;
  rect->SetSize(wide ? _wideSize : _tallSize);
  for (const Piece& piece : _pieces)
    if (auto* pieceRect = piece.rect.Get())
      pieceRect->SetAnchoredPosition(wide ? piece.wide : piece.tall);
  // The fit depends on the size just changed, so it is redone at once.
  if (auto* fit = GetComponent<eui::ShrinkToFit>()) fit->Fit();
}

eui::Image& AddImage(SceneObject& object, const std::string& picture, engine::Color color) {
  auto& pictures = engine::render::PictureLibrary::Of(object);
  return object.AddComponent<eui::Image>(
      picture.empty() ? pictures.White() : pictures.Load(picture), color);
}

LocalizedTextDisplay& Label(SceneObject& parent, std::string name,
                            const localization::LocalizedString& text, int fontSize,
                            engine::Color color) {
  SceneObject& object = Stretched(parent, std::move(name));
  auto& shown = object.AddComponent<eui::Text>(std::string(), fontSize, color);
  // The text lies over its parent, so on a button it would otherwise catch the clicks meant for
  // the button.
  shown.SetRaycastTarget(false);
  auto& display = object.AddComponent<LocalizedTextDisplay>();
  display.SetLocalizedString(text);
  return display;
}

LocalizedTextDisplay& TextBlock(SceneObject& parent, const std::string& name, float y, Vector2 size,
                                int fontSize, engine::Color color) {
  // The anchor is the top edge and y points up, so a block inside the parent needs a negative y.
  // The holder carries place and size; the label is stretched over it.
  SceneObject& holder = Element(parent, name, {0.5f, 1}, {0, y}, size);
  auto& label = Label(holder, name + "Text", localization::LocalizedString(), fontSize, color);
  if (auto* text = label.TextComponent()) {
    text->SetWrap(true);
    text->SetShrinkToFit(true);
  }
  return label;
}

LocalizedTextDisplay& KeyLabel(SceneObject& parent, std::string name, const std::string& key,
                               int fontSize, engine::Color color) {
  return Label(parent, std::move(name), localization::Localization::Instance().Localize(key),
               fontSize, color);
}

eui::Button& MakeButton(SceneObject& parent, std::string name, ButtonKind kind,
                        const localization::LocalizedString& text, int fontSize, Vector2 size) {
  // The name is copied, not moved, because the label's name is made from it below.
  SceneObject& object = Element(parent, name, {0.5f, 0.5f}, {0, 0}, size);
  eui::Image& image = AddImage(object, PictureOf(kind));
  auto& button = object.AddComponent<eui::Button>();
  button.SetTargetGraphic(&image);
  object.AddComponent<feedback::TapSound>();
  LocalizedTextDisplay& label =
      Label(object, name + "Label", text, fontSize, kind == ButtonKind::Buy ? INK : WHITE);
  // Clear of the button's rounded ends; a longer text (another language) takes a smaller font.
  if (auto* rect = label.GetComponent<eui::RectTransform>())
    rect->SetSizeDelta({-2 * BUTTON_TEXT_MARGIN, 0});
  if (auto* shown = label.TextComponent()) shown->SetShrinkToFit(true);
  return button;
}

eui::Button& MakeIconButton(SceneObject& parent, std::string name, const std::string& icon,
                            Vector2 anchor, Vector2 position, Vector2 size) {
  SceneObject& object = Element(parent, name, anchor, position, size);
  eui::Image& image = AddImage(object, BUTTON_ROUND);
  auto& button = object.AddComponent<eui::Button>();
  button.SetTargetGraphic(&image);
  object.AddComponent<feedback::TapSound>();
  // The inset is 18% of the width on every side: a 72 unit button keeps 12.96 free at each edge,
  // leaving a glyph of about 46. The height is not considered.
  SceneObject& glyph = Stretched(object, name + "Icon", size.x * 0.18f);
  AddImage(glyph, Icon(icon)).SetRaycastTarget(false);
  return button;
}

ProgressBarParts MakeProgressBar(SceneObject& bar, const std::string& fillPicture,
                                 engine::Color fillColor, float inset, int fontSize,
                                 const std::string& labelName) {
  // Created in drawing order: later siblings lie over earlier ones, so the fill covers the track
  // and the text covers both.
  AddImage(Stretched(bar, "Track"), "UI/Kit/bar_track").SetRaycastTarget(false);
  SceneObject& fill = Stretched(bar, "Fill", inset);
  ProgressBarParts parts;
  parts.fill = &AddImage(fill, fillPicture, fillColor);
  parts.fill->SetRaycastTarget(false);
  // Scaling works from the pivot. With it on the left edge a share of 0.5 pulls in the right end
  // only; a centred pivot would shrink the fill from both ends.
  if (auto* rect = fill.GetComponent<eui::RectTransform>()) rect->SetPivot({0, 0.5f});
  parts.text = &Label(Stretched(bar, "ProgressText"), labelName, localization::LocalizedString(),
                      fontSize, WHITE);
  return parts;
}

float FillShare(const eui::Image* fill) {
  return fill != nullptr ? fill->Object().GetTransform().LocalScale().x : 0.0f;
}

// The share is applied as given, without clamping, so it has to be within 0 to 1 for the fill to
// stay on its track.
void SetFillShare(eui::Image* fill, float share) {
  if (fill == nullptr) return;
  engine::Vector3 scale = fill->Object().GetTransform().LocalScale();
  scale.x = share;
  fill->Object().GetTransform().SetLocalScale(scale);
}

std::string ShownText(const LocalizedTextDisplay* label) {
  return label != nullptr ? label->GetLocalizedStringTranslation() : std::string();
}

// Drops separators and capitalizes the letter after each one: "menu_2_play" becomes
// "Menu2PlayButton". A digit uses up the pending capital, so "x_2b" becomes "X2bButton". A key
// with no letter or digit gives the fallback.
std::string ButtonNameFor(const localization::LocalizedString& text, const std::string& fallback) {
  if (!text.TranslationKey || text.TranslationKey->empty()) return fallback;
  std::string name;
  bool upper = true;
  for (char c : *text.TranslationKey) {
    // Explicit ranges keep the name independent of the locale, unlike std::isalnum; a byte outside
    // ASCII counts as a separator.
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) {
      upper = true;
      continue;
    }
    name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return name.empty() ? fallback : name + "Button";
}

std::string ButtonText(const eui::Button& button) {
  if (const auto* text = button.GetComponentInChildren<eui::Text>()) return text->PlainText();
  return {};
}

}  // namespace sumfire::ui::kit
