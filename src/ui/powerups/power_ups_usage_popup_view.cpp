/*
 * Builds the power-up popup and keeps its cards in step with the model. BuildTemplate makes the
 * frame and buttons; OnViewReady adds the cards, wires the clicks and fits the height. A card
 * press goes to the model's SelectItemToUse, and on success the cards are redrawn from the model.
 * Skip and continue both just close the model, which then decides whether there is an item to hand
 * over.
 */
#include "ui/powerups/power_ups_usage_popup_view.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/mvc_util.hpp"
#include "localization/localization_system.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/popup_frame.hpp"
#include "ui/powerups/power_ups_usage_popup_model.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;

namespace {
constexpr float WIDTH = 480;
constexpr float CARD_HEIGHT = 112;
constexpr float CARD_GAP = 12;
constexpr Vector2 BOTTOM_BUTTON{260, 68};
constexpr float BOTTOM_GAP = 20;
}  // namespace

PowerUpsUsagePopupView* PowerUpsUsagePopupView::BuildTemplate(SceneObject& parent) {
  // The height of 560 is provisional; OnViewReady replaces it once the number of cards is known.
  PopupFrame frame = PopupFrame::Build(parent, PowerUpsUsagePopupModel::POPUP_ID, {WIDTH, 560});
  auto& loc = localization::Localization::Instance();
  frame.title->SetLocalizedString(loc.Localize("power_up_title"));
  SceneObject& holder = kit::Stretched(*frame.content, "PowerUpItems");
  auto& skip = kit::MakeButton(*frame.content, "SkipButton", kit::ButtonKind::Neutral,
                               loc.Localize("power_up_none"), kit::BUTTON_FONT, BOTTOM_BUTTON);
  auto& go = kit::MakeButton(*frame.content, "ContinueButton", kit::ButtonKind::Positive,
                             loc.Localize("continue"), kit::BUTTON_FONT, BOTTOM_BUTTON);
  for (auto* button : {&skip, &go}) {
    auto* rect = button->Object().GetComponent<engine::ui::RectTransform>();
    // Both buttons share one spot at the bottom centre, so they must not be active at the same
    // time.
    rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    rect->SetAnchoredPosition({0, BOTTOM_BUTTON.y / 2});
  }
  auto& view = frame.root->AddComponent<PowerUpsUsagePopupView>();
  view._root = frame.root;
  view._powerUpItemsHolder = &holder;
  view._skipButton = &skip;
  view._continueButton = &go;
  return &view;
}

// Follows the button on show: continue while it is active, otherwise skip.
engine::ui::Button* PowerUpsUsagePopupView::PositiveButton() const {
  engine::ui::Button* go = _continueButton.Get();
  return go != nullptr && go->Object().ActiveSelf() ? go : _skipButton.Get();
}

void PowerUpsUsagePopupView::OnViewReady() {
  auto model = MVCUtil::GetModel<PowerUpsUsagePopupModel>(*this);
  _model = model;
  if (!model) return;
  // The callbacks hold the model weakly, so a subscription does not keep a closed popup's model
  // alive.
  std::weak_ptr<PowerUpsUsagePopupModel> weak = model;
  float y = 0;
  if (SceneObject* holder = _powerUpItemsHolder.Get()) {
    int index = 0;
    for (const data::ItemData& item : model->ItemsToDisplay()) {
      PowerUpItem& card = PowerUpItem::Build(*holder, "PowerUp" + std::to_string(index++));
      // The y value is the distance from the top to the card's upper edge, and the card is placed
      // by its centre. The first card sits at -56 and the second at -180, a step of 112 + 12.
      card.Object().GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(
          {0, -y - CARD_HEIGHT / 2});
      y += CARD_HEIGHT + CARD_GAP;
      card.InfoButtonSetup([weak](const data::ItemData& shown, const std::string& icon) {
        if (auto m = weak.lock()) m->RequestInfoPopup(shown, icon);
      });
      card.DisplayItem(item, model->AmountInInventory(item),
                       [this](PowerUpItem& pressed, const data::ItemData& pressedItem) {
                         OnItemPressed(pressed, pressedItem);
                       });
      _itemInstances.emplace_back(&card);
    }
  }
  auto close = [weak] {
    if (auto m = weak.lock()) m->Close();
  };
  if (auto* skip = _skipButton.Get()) {
    skip->Object().SetActive(true);
    _skipClick = skip->OnClick().Subscribe(close);
  }
  if (auto* go = _continueButton.Get()) {
    go->Object().SetActive(false);
    _continueClick = go->OnClick().Subscribe(close);
  }
  // Two cards leave y at 248, so the frame is sized for 248 + 20 + 68 = 336 of content.
  if (SceneObject* root = _root.Get())
    PopupFrame::Resize(*root, {WIDTH, PopupFrame::HeightFor(y + BOTTOM_GAP + BOTTOM_BUTTON.y)});
}

void PowerUpsUsagePopupView::OnItemPressed(PowerUpItem& card, const data::ItemData& item) {
  auto model = _model.lock();
  // A refused press, such as an item that is neither owned nor affordable, leaves the cards and
  // buttons as they were.
  if (!model || !model->SelectItemToUse(item)) return;
  for (auto& ref : _itemInstances)
    if (PowerUpItem* other = ref.Get()) {
      // A bought item now shows what is owned.
      other->DisplayItem(other->DisplayingItemData(),
                         model->AmountInInventory(other->DisplayingItemData()),
                         [this](PowerUpItem& pressed, const data::ItemData& pressedItem) {
                           OnItemPressed(pressed, pressedItem);
                         });
      // Cards are compared by address, so the mark moves from the old card to the pressed one.
      other->Changetate(other == &card ? PowerUpItem::State::Selected
                                       : PowerUpItem::State::Inactive);
    }
  // There is no way back to skip after a pick, so closing by button from here on hands an item
  // over.
  if (auto* go = _continueButton.Get()) go->Object().SetActive(true);
  if (auto* skip = _skipButton.Get()) skip->Object().SetActive(false);
}

void PowerUpsUsagePopupView::OnViewDestroy() {
  _skipClick.Reset();
  _continueClick.Reset();
  GamePopupView::OnViewDestroy();
  _itemInstances.clear();
  _model.reset();
}

}  // namespace sumfire
