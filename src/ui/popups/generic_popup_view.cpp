/*
 * Turns a message dialog's model into objects and keeps their layout in step with it.
 * BuildTemplate() creates the frame with an empty icon, description and button holder and records
 * them in _parts. OnViewReady() then fills these from the model, creates the buttons and
 * subscribes to the description and icon events. ShowDescription() and ShowIcon() both end in
 * Relayout(), which stacks the visible parts and resizes the frame, so a change on an open popup
 * moves everything below it.
 */
#include "ui/popups/generic_popup_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/widgets/localized_text_display.hpp"
#include "ui/widgets/login_button.hpp"

namespace sumfire {

namespace kit = ui::kit;
using BT = GenericPopupModel::ButtonType;
using engine::SceneObject;
using engine::Vector2;

namespace {

// The generic popup's measures: text sizes are the model's sizes scaled to the 540-unit
// reference; the frame is the content width plus its margins.
constexpr float FONT_SCALE = 0.8f;
// Added to the model's size to get the frame's width: a Large popup has 325 units of content plus
// this margin.
constexpr float FRAME_MARGIN = 2 * PopupFrame::PADDING + 64;
constexpr float ICON_SIZE = 96;
constexpr float GAP = 16;
constexpr float BUTTON_HEIGHT = 68;
constexpr float MIN_FRAME_HEIGHT = 220;
constexpr float LINE_HEIGHT = 1.3f;

// A Normal description size of 25 becomes 20, and a Normal button text size of 35 becomes 28.
int Scaled(int size) {
  return static_cast<int>(std::lround(size * FONT_SCALE));
}

// A value outside the enum gives no kind, which OnViewReady() logs before skipping that button.
std::optional<kit::ButtonKind> KindOf(BT type) {
  switch (type) {
    case BT::Positive:
      return kit::ButtonKind::Positive;
    case BT::Negative:
      return kit::ButtonKind::Negative;
    case BT::AdButton:
      return kit::ButtonKind::Ad;
    case BT::BuyButton:
      return kit::ButtonKind::Buy;
    case BT::Neutral:
      return kit::ButtonKind::Neutral;
  }
  return std::nullopt;
}

const char* NameOf(BT type) {
  switch (type) {
    case BT::Positive:
      return "PositiveButton";
    case BT::Negative:
      return "NegativeButton";
    case BT::AdButton:
      return "AdButton";
    case BT::BuyButton:
      return "BuyButton";
    case BT::Neutral:
      return "NeutralButton";
  }
  return "Button";
}

engine::ui::RectTransform* RectOf(SceneObject* object) {
  return object != nullptr ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
}

}  // namespace

GenericPopupView* GenericPopupView::BuildTemplate(SceneObject& parent) {
  PopupFrame frame = PopupFrame::Build(parent, GenericPopupModel::POPUP_ID, {370, 300});
  SceneObject& content = *frame.content;

  // The icon, description and button holder are tied to the content's top centre here, because
  // Relayout() sets their pivot, position and size but not their anchors. The sizes given here for
  // the description and the holder are placeholders until then.
  SceneObject& icon = kit::Element(content, "Icon", {0.5f, 1}, {0, 0}, {ICON_SIZE, ICON_SIZE});
  auto& iconImage = kit::AddImage(icon, "");
  iconImage.SetPreserveAspect(true);
  iconImage.SetRaycastTarget(false);

  SceneObject& description = kit::Element(content, "Description", {0.5f, 1}, {0, 0}, {300, 40});
  auto& descriptionText =
      kit::Label(description, "DescriptionText", localization::LocalizedString(), kit::BODY_FONT);

  SceneObject& buttons = kit::Element(content, "Buttons", {0.5f, 1}, {0, 0}, {300, 0});

  auto& view = frame.root->AddComponent<GenericPopupView>();
  view.SetOptionalCloseButton(frame.closeButton);
  view._parts.root = frame.root;
  view._parts.title = frame.title;
  view._parts.description = &descriptionText;
  view._parts.icon = &iconImage;
  view._parts.buttonsHolder = &buttons;
  return &view;
}

// _buttonInstances and _buttonTypes run in parallel, so one index serves both. The first Positive
// button that still exists is returned, even if others follow.
engine::ui::Button* GenericPopupView::PositiveButton() const {
  for (std::size_t i = 0; i < _buttonInstances.size(); ++i)
    if (_buttonTypes[i] == BT::Positive)
      if (auto* button = _buttonInstances[i].Get()) return button;
  return nullptr;
}

SceneObject* GenericPopupView::DescriptionObject() const {
  auto* display = _parts.description.Get();
  // The text sits on a child object, and its parent is the element that is hidden, shown and
  // placed.
  return display != nullptr ? display->Object().Parent() : nullptr;
}

SceneObject* GenericPopupView::IconObject() const {
  auto* image = _parts.icon.Get();
  return image != nullptr ? &image->Object() : nullptr;
}

void GenericPopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<GenericPopupModel>(*this);
  _model = model;
  if (!model) return;
  _descriptionChanged = model->DescriptionChangedEvent().Subscribe(
      [this](const localization::LocalizedString& d) { ShowDescription(d); });
  _iconChanged =
      model->IconChangedEvent().Subscribe([this](const std::string& icon) { ShowIcon(icon); });
  // Relayout() takes the content width from this copy and not from the model, so it must be set
  // before the first ShowDescription() below.
  _size = model->Size();

  if (auto* title = _parts.title.Get()) title->SetLocalizedString(model->Title());
  if (auto* description = _parts.description.Get())
    if (auto* text = description->TextComponent())
      text->SetFontSize(Scaled(static_cast<int>(model->DescriptionSize())));
  if (auto* close = OptionalCloseButton()) close->Object().SetActive(model->HasCloseButton());

  SceneObject* holder = _parts.buttonsHolder.Get();
  if (holder != nullptr && model->HasLoginButton()) {
    auto& login = kit::MakeButton(*holder, "LoginButton", kit::ButtonKind::Neutral,
                                  localization::LocalizedString(), kit::BUTTON_FONT);
    ui::LoginButton::Setup setup;
    setup.loginText = login.GetComponentInChildren<ui::LocalizedTextDisplay>();
    setup.targetButton = &login;
    setup.loggedInTextColor = kit::WHITE;
    setup.loggedOutTextColor = kit::WHITE;
    auto& widget = login.Object().AddComponent<ui::LoginButton>(setup);
    // The widget keeps this handler, and a sign-in can finish after the popup is gone. The weak
    // pointer turns that late result into a no-op and does not prolong the model's life.
    std::weak_ptr<GenericPopupModel> weak = model;
    widget.SetLoginModule(model->LoginButtonModule(), [weak](bool ok, const std::string& message) {
      if (auto popup = weak.lock()) popup->LoginCallback(ok, message);
    });
    _loginButton = &login.Object();
  }
  for (const auto& data : model->GenericButtons()) {
    const auto kind = KindOf(data.Type);
    if (!kind || holder == nullptr) {
      engine::Log::Error(engine::Format(NO_TEMPLATE_MESSAGE, static_cast<int>(data.Type)));
      // Skipping before anything is stored keeps the instance and type lists at equal length.
      continue;
    }
    auto& button = kit::MakeButton(*holder, data.Name.empty() ? NameOf(data.Type) : data.Name,
                                   *kind, data.ButtonText, Scaled(static_cast<int>(data.TextSize)));
    // Copied because GenericButtons() returns a temporary vector that ends with the loop, while
    // the click handler lives on. An empty callback is allowed and makes the click do nothing.
    auto callback = data.ButtonClickCallback;
    _clicks.push_back(button.OnClick().Subscribe([callback] {
      if (callback) callback();
    }));
    _buttonInstances.emplace_back(&button);
    _buttonTypes.push_back(data.Type);
  }
  // These come last because each one lays out the popup, which needs the buttons and font sizes
  // set above.
  ShowDescription(model->Description());
  ShowIcon(model->IconSprite());
}

void GenericPopupView::ShowDescription(const localization::LocalizedString& description) {
  if (auto* display = _parts.description.Get()) {
    if (auto* text = display->TextComponent()) {
      const auto model = _model.lock();
      // Chosen before the string is set, so that a literal text keeps its tags visible. Without a
      // model, rich text stays on.
      text->SetRichText(!model || model->DescriptionRichText());
    }
    display->SetLocalizedString(description);
    // Hiding the whole element makes Relayout() skip it, so an empty description leaves no hole.
    display->Object().Parent()->SetActive(!description.IsEmpty());
  }
  Relayout();
}

void GenericPopupView::ShowIcon(const std::string& icon) {
  if (auto* image = _parts.icon.Get()) {
    // An empty path loads nothing; the old picture stays on the image, which is hidden below.
    if (!icon.empty()) image->SetPicture(engine::render::PictureLibrary::Of(Object()).Load(icon));
    image->Object().SetActive(!icon.empty());
  }
  Relayout();
}

// Stacks icon, description and buttons from the top of the content and sizes the frame.
void GenericPopupView::Relayout() {
  SceneObject* root = _parts.root.Get();
  if (root == nullptr) return;
  const float contentWidth = static_cast<float>(_size);
  const float width = contentWidth + FRAME_MARGIN;
  float y = 0;
  auto place = [&y](SceneObject* object, float height, float itemWidth) {
    // A hidden part takes neither height nor gap, so the parts below it move up.
    if (object == nullptr || !object->ActiveSelf()) return;
    if (auto* rect = RectOf(object)) {
      rect->SetPivot({0.5f, 1});
      rect->SetAnchoredPosition({0, -y});
      rect->SetSizeDelta({itemWidth, height});
    }
    y += height + GAP;
  };
  place(IconObject(), ICON_SIZE, ICON_SIZE);
  if (auto* display = _parts.description.Get()) {
    float height = 0;
    if (auto* text = display->TextComponent()) {
      const Vector2 line = text->PreferredSize();
      // Estimates the wrapped lines from the text's preferred width. At a width of 600 in a
      // content of 250, 2.4 rounds up to 3 lines; with half a line to spare and font size 20, the
      // height is 3.5 * 20 * 1.3 = 91. The inner maximum rules out a division by zero, the outer
      // one keeps at least one line.
      const float lines = std::max(1.0f, std::ceil(line.x / std::max(1.0f, contentWidth)));
      height = (lines + 0.5f) * text->FontSize() * LINE_HEIGHT;
    }
    place(DescriptionObject(), height, contentWidth);
  }
  std::vector<SceneObject*> buttons;
  // The sign-in button goes first and so ends up above the generic buttons.
  if (auto* login = _loginButton.Get()) buttons.push_back(login);
  for (const auto& ref : _buttonInstances)
    if (auto* button = ref.Get()) buttons.push_back(&button->Object());
  SceneObject* holder = _parts.buttonsHolder.Get();
  const float buttonWidth = std::min(contentWidth, kit::BUTTON_SIZE.x + 60);
  // Two buttons need 2 * 68 + 16 = 152. Zero is handled apart because size() - 1 is unsigned and
  // would wrap round to a huge number.
  const float holderHeight =
      buttons.empty() ? 0 : buttons.size() * BUTTON_HEIGHT + (buttons.size() - 1) * GAP;
  float by = 0;
  for (SceneObject* button : buttons) {
    if (auto* rect = RectOf(button)) {
      // Buttons get their anchors here as well, since they are measured down from the holder's top
      // edge.
      rect->SetAnchors({0.5f, 1}, {0.5f, 1});
      rect->SetPivot({0.5f, 1});
      rect->SetAnchoredPosition({0, -by});
      rect->SetSizeDelta({buttonWidth, BUTTON_HEIGHT});
    }
    by += BUTTON_HEIGHT + GAP;
  }
  if (holder != nullptr) place(holder, holderHeight, contentWidth);
  // y includes a gap after the last part too: an icon (96), a description of 91 and two buttons
  // (152), each followed by 16, give 387. A popup with little in it still gets the minimum height.
  const float height = std::max(MIN_FRAME_HEIGHT, PopupFrame::HeightFor(y));
  PopupFrame::Resize(*root, {width, height});
}

void GenericPopupView::OnViewDestroy() {
  GamePopupView::OnViewDestroy();
  // Listeners are removed while the list still leads to the buttons; clearing it first would leave
  // nothing to go through.
  for (auto& ref : _buttonInstances)
    if (auto* button = ref.Get()) button->RemoveAllListeners();
  _buttonInstances.clear();
  _clicks.clear();
  _buttonTypes.clear();
  _descriptionChanged.Reset();
  _iconChanged.Reset();
  _model.reset();
}

}  // namespace sumfire
