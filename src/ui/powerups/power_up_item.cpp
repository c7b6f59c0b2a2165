/*
 * Builds a power-up card and fills it with an item, as often as needed. Build creates the objects
 * once and hands their references and the colours of the states to the component. DisplayItem then
 * sets the texts and the icon, shows one of two buttons that share a place and subscribes to its
 * click. The callbacks get the item shown at the time of the click, read from the member that
 * DisplayItem replaces.
 */
#include "ui/powerups/power_up_item.hpp"

#include "data/assets/game_assets.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/rect_transform.hpp"
#include "localization/localization_system.hpp"
#include "ui/kit/ui_kit.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::Vector2;

namespace {
// Card measures (reference units).
constexpr Vector2 CARD_SIZE{424, 112};
constexpr float TITLE_BAR = 36;
constexpr Vector2 ICON_SIZE{64, 64};
constexpr Vector2 ACTION_SIZE{150, 56};
constexpr Vector2 HELP_SIZE{40, 40};
constexpr int TITLE_FONT = 24;
constexpr engine::Color SELECTED{0.239f, 0.8f, 0.42f, 1};

// An empty path stands for no icon: the item has no asset, or reading the assets threw, which is
// logged and does not stop the card from showing.
std::string IconOf(const data::ItemData& item) {
  try {
    DataAssets::ItemAssetsData asset;
    if (DataAssets::ItemAssets::Instance()->TryGetAsset(item.DataID(), asset))
      return asset.ItemSprite.Path;
  } catch (const std::exception& e) {
    engine::Log::Warning(engine::Format("[PowerUpItem]: no item pictures: {0}", e.what()));
  }
  return {};
}
}  // namespace

PowerUpItem& PowerUpItem::Build(SceneObject& parent, const std::string& name) {
  SceneObject& card = kit::Element(parent, name, {0.5f, 1}, {0, 0}, CARD_SIZE);
  Parts parts;
  parts.itemGroup = &card.AddComponent<engine::ui::CanvasGroup>();
  SceneObject& body = kit::Stretched(card, "Body");
  parts.body = &kit::AddImage(body, kit::CARD, kit::NIGHT_300);
  // The card's pictures take no pointer hits, so they cannot catch a click meant for something
  // else.
  parts.body->SetRaycastTarget(false);
  SceneObject& bar = body.CreateChild("TitleBar");
  bar.AddComponent<engine::ui::RectTransform>(Vector2{0, 1}, Vector2{1, 1},
                                              Vector2{0, -TITLE_BAR / 2}, Vector2{0, TITLE_BAR});
  parts.titlebar = &kit::AddImage(bar, "", kit::NIGHT_700);
  parts.titlebar->SetRaycastTarget(false);
  parts.titleText = &kit::Label(bar, "Title", localization::LocalizedString(), TITLE_FONT);

  // The centre is 16 + 32 = 48 from the left and 8 + 32 = 40 from the bottom. The icon's top is
  // then at 72, 4 units under the title bar, which starts at 112 - 36 = 76.
  SceneObject& icon =
      kit::Element(body, "Icon", {0, 0}, {16 + ICON_SIZE.x / 2, 8 + ICON_SIZE.y / 2}, ICON_SIZE);
  parts.powerUpIcon = &kit::AddImage(icon, "");
  parts.powerUpIcon->SetPreserveAspect(true);
  parts.powerUpIcon->SetRaycastTarget(false);

  // Puts a button 12 units from the right edge and 8 from the bottom: its centre lies at -12 - 75
  // = -87 and 8 + 28 = 36. Buy and use can share the place because DisplayItem shows one at a
  // time.
  auto placeAction = [&](engine::ui::Button& button) {
    auto* rect = button.Object().GetComponent<engine::ui::RectTransform>();
    rect->SetAnchors({1, 0}, {1, 0});
    rect->SetAnchoredPosition({-12 - ACTION_SIZE.x / 2, 8 + ACTION_SIZE.y / 2});
  };
  auto& buy = kit::MakeButton(body, "BuyButton", kit::ButtonKind::Buy,
                              localization::LocalizedString(), kit::BUTTON_FONT, ACTION_SIZE);
  placeAction(buy);
  auto& use = kit::MakeButton(body, "UseButton", kit::ButtonKind::Positive,
                              localization::LocalizedString(), kit::BUTTON_FONT, ACTION_SIZE);
  placeAction(use);
  parts.buyButton = &buy;
  parts.buyButtonText = buy.GetComponentInChildren<ui::LocalizedTextDisplay>();
  parts.useButton = &use;
  parts.useButtonText = use.GetComponentInChildren<ui::LocalizedTextDisplay>();
  auto& help = kit::MakeIconButton(body, "HelpButton", "info", {0, 0},
                                   {16 + ICON_SIZE.x + 12 + HELP_SIZE.x / 2, 8 + ACTION_SIZE.y / 2},
                                   HELP_SIZE);
  help.Object().SetActive(false);
  parts.helpButton = &help;
  // Inactive dims the card to 0.55 but leaves it clickable; Selected differs from Active in the
  // title bar colour alone.
  parts.skins = {{State::Active, kit::NIGHT_700, kit::NIGHT_300, 1.0f, true},
                 {State::Inactive, kit::NIGHT_700, kit::MIST, 0.55f, true},
                 {State::Selected, SELECTED, kit::NIGHT_300, 1.0f, true}};
  return card.AddComponent<PowerUpItem>(std::move(parts));
}

void PowerUpItem::InfoButtonSetup(InfoCallback infoPopupRequestAction) {
  // Once a callback is stored, later calls change nothing.
  if (_infoCallback) return;
  _infoCallback = std::move(infoPopupRequestAction);
  if (auto* help = _parts.helpButton.Get()) {
    help->Object().SetActive(true);
    // One subscription serves the items shown later too, since the members are read at the click.
    _helpClick = help->OnClick().Subscribe([this] {
      if (_infoCallback) _infoCallback(_displayingItemData, _iconSprite);
    });
  }
}

void PowerUpItem::DisplayItem(const data::ItemData& itemData, std::uint64_t amountInInventory,
                              ClickCallback clickCallback) {
  // A reused card drops the state its last item left it in.
  Changetate(State::Active);
  if (auto* help = _parts.helpButton.Get()) help->Object().SetActive(_infoCallback != nullptr);
  _displayingItemData = itemData;
  if (auto* title = _parts.titleText.Get())
    title->SetLocalizedString(itemData.GetItemNameLocalized());
  _iconSprite = IconOf(itemData);
  if (auto* icon = _parts.powerUpIcon.Get()) {
    // Without a path the old picture stays loaded, but its object is hidden below.
    if (!_iconSprite.empty())
      icon->SetPicture(engine::render::PictureLibrary::Of(icon->Object()).Load(_iconSprite));
    icon->Object().SetActive(!_iconSprite.empty());
  }
  auto& loc = localization::Localization::Instance();
  const bool owned = amountInInventory > 0;
  engine::ui::Button* use = _parts.useButton.Get();
  engine::ui::Button* buy = _parts.buyButton.Get();
  if (use != nullptr) use->Object().SetActive(owned);
  if (buy != nullptr) buy->Object().SetActive(!owned);
  auto click = [this, clickCallback] {
    if (clickCallback) clickCallback(*this, _displayingItemData);
  };
  // Both are dropped, so a card shown again holds no subscription from the item before, whichever
  // button that one used.
  _useClick.Reset();
  _buyClick.Reset();
  // With 3 owned the use button shows the use_x text filled with 3; with 0 the buy button shows
  // the price.
  if (owned && use != nullptr) {
    _useClick = use->OnClick().Subscribe(click);
    if (auto* text = _parts.useButtonText.Get())
      text->SetLocalizedString(
          loc.LocalizeFormat("use_x", {loc.Localize(static_cast<uint64_t>(amountInInventory))}));
  } else if (buy != nullptr) {
    _buyClick = buy->OnClick().Subscribe(click);
    if (auto* text = _parts.buyButtonText.Get())
      text->SetLocalizedString(loc.Localize(static_cast<uint64_t>(itemData.Price)));
  }
}

// Applies the first skin listed for the state. Without one the card keeps its state and look, and
// a warning is logged.
void PowerUpItem::Changetate(State state) {
  for (const StateSkin& skin : _parts.skins) {
    if (skin.SkinState != state) continue;
    _state = state;
    if (auto* bar = _parts.titlebar.Get()) bar->SetColor(skin.TitleBarColor);
    if (auto* body = _parts.body.Get()) body->SetColor(skin.BodyColor);
    if (auto* group = _parts.itemGroup.Get()) {
      group->SetAlpha(skin.AlphaValue);
      group->SetInteractable(skin.Interactable);
      // Tied to the same flag, so a skin that is not interactable also lets pointer hits through
      // to what lies behind.
      group->SetBlocksRaycasts(skin.Interactable);
    }
    return;
  }
  engine::Log::Warning(std::string(NO_SKIN_MESSAGE) + std::to_string(static_cast<int>(state)));
}

// The click handlers capture this card, so they must not outlive it.
void PowerUpItem::OnDestroyed() {
  _buyClick.Reset();
  _useClick.Reset();
  _helpClick.Reset();
}

}  // namespace sumfire
