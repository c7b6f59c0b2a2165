// The power-up popup: buying with too little and with enough currency, picking an owned item
// without paying, handing the pick to the level on close, and skipping.

#include <gtest/gtest.h>

#include "../ui_fixture.hpp"
#include "engine/core/scene_object.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/popups/generic_popup_view.hpp"
#include "ui/popups/mono_popup_manager_view.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/popups/popup_view_templates.hpp"
#include "ui/powerups/power_ups_usage_popup_model.hpp"
#include "ui/powerups/power_ups_usage_popup_view.hpp"

namespace sumfire {
namespace {

using State = PowerUpItem::State;

// Holds one popup model per test, made in SetUp but not yet requested, so a test can work on the
// model alone or call Open to get its view. The ids that the popup hands over on closing are
// collected in "handed".
struct PowerUpsPopupTest : ui_test::UiFixture {
  Player player;
  std::shared_ptr<PopupManagerModel> manager;
  std::shared_ptr<PowerUpsUsagePopupModel> popup;
  std::vector<std::string> handed;

  // The player is loaded before the popup, which takes the wallet and the inventory from it. The
  // generic template is needed as well, because a card's info button opens a generic popup on top.
  void SetUp() override {
    UiFixture::SetUp();
    player = LoadPlayer();
    PopupViewTemplates::Register(PowerUpsUsagePopupModel::POPUP_ID, [](engine::SceneObject& p) {
      return static_cast<GamePopupView*>(PowerUpsUsagePopupView::BuildTemplate(p));
    });
    PopupViewTemplates::Register(GenericPopupModel::POPUP_ID, [](engine::SceneObject& p) {
      return static_cast<GamePopupView*>(GenericPopupView::BuildTemplate(p));
    });
    manager = LoadPopupScene("PowerUps");
    popup = MakeModel<PowerUpsUsagePopupModel>(
        player.data->WalletData(), player.data->InventoryData(),
        [this](const data::ItemData& item) { handed.push_back(item.DataID()); });
  }
  // Destroying the manager closes popups that are still open, and the popup works on the player's
  // data, so that data is cleaned up only afterwards.
  void TearDown() override {
    manager->Destroy();
    player.data->Clean();
    UiFixture::TearDown();
  }
  // The popup is queued, not stacked, and opens at once because nothing else is open. The wait
  // covers the scale-in.
  PowerUpsUsagePopupView* Open() {
    manager->RequestPopup(popup);
    Seconds(0.3);
    return MVCUtil::GetView<PowerUpsUsagePopupView>(*popup);
  }
  // The result refers into the popup's list of items, so it is valid only as long as that list
  // stays as it is. An unknown id throws and fails the test, because there is no item a reference
  // could stand for.
  const data::ItemData& Item(const std::string& id) {
    for (const auto& item : popup->ItemsToDisplay())
      if (item.DataID() == id) return item;
    throw std::runtime_error("no item " + id);
  }
};

// The other tests rely on this order when they pick cards by index: 0 is "safety_net", 1 is
// "multi_bullets" and 2 is "always_correct".
TEST_F(PowerUpsPopupTest, ThePowerUpsAreListedInTableOrder) {
  std::vector<std::string> ids;
  for (const auto& item : popup->ItemsToDisplay()) ids.push_back(item.DataID());
  EXPECT_EQ(ids, (std::vector<std::string>{"safety_net", "multi_bullets", "always_correct"}));
  EXPECT_EQ(popup->ItemSelected(), nullptr);
}

// With a price of 30, 29 coins are refused and neither the wallet nor the inventory changes. With
// 35 the purchase leaves 5 coins and one item, and it selects the item in the same step.
TEST_F(PowerUpsPopupTest, BuyingNeedsEnoughCurrencyAndAnOwnedItemIsPickedWithoutPaying) {
  auto& wallet = *player.data->WalletData();
  auto& inventory = *player.data->InventoryData();
  const auto& net = Item("safety_net");  // price 30
  wallet.SetCurrencyAmount(net.Price - 1);
  // The start value differs from the expected 0, so the check shows that the index is written even
  // when the answer is no.
  int index = -2;
  EXPECT_FALSE(popup->CanSelectItem(net, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(popup->SelectItemToUse(net));
  EXPECT_EQ(wallet.CurrentCurrency(), net.Price - 1);
  EXPECT_EQ(inventory.GetItemAmount("safety_net"), 0u);

  wallet.SetCurrencyAmount(net.Price + 5);
  EXPECT_TRUE(popup->SelectItemToUse(net));
  EXPECT_EQ(wallet.CurrentCurrency(), 5u);
  EXPECT_EQ(inventory.GetItemAmount("safety_net"), 1u);
  EXPECT_EQ(analytics->Count("Bought Item"), 1u);
  ASSERT_NE(popup->ItemSelected(), nullptr);
  EXPECT_EQ(popup->ItemSelected()->DataID(), "safety_net");

  // The 5 coins left would not pay for a second one, so the success itself shows that owning the
  // item is enough. Selecting does not use the item up either; that is left to whoever receives
  // the pick.
  EXPECT_TRUE(popup->SelectItemToUse(net));  // owned now: no second payment
  EXPECT_EQ(wallet.CurrentCurrency(), 5u);
  EXPECT_EQ(analytics->Count("Bought Item"), 1u);
}

// The popup model already exists when the two items are added, so the "Use (2)" on the card shows
// that the count is not fixed when the model is made.
TEST_F(PowerUpsPopupTest, PressingACardSelectsItShowsContinueAndClosingHandsThePickOver) {
  player.data->InventoryData()->AddItem("multi_bullets", 2);
  PowerUpsUsagePopupView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->ItemInstances().size(), 3u);
  EXPECT_TRUE(view->SkipButton()->Object().ActiveSelf());
  EXPECT_FALSE(view->ContinueButton()->Object().ActiveSelf());
  PowerUpItem& owned = *view->ItemInstances()[1].Get();
  ASSERT_TRUE(owned.GetParts().useButton->Object().ActiveSelf());
  EXPECT_EQ(ui::kit::ButtonText(*owned.GetParts().useButton.Get()), "Use (2)");
  // Without coins the other cards' buy buttons do nothing.
  view->ItemInstances()[0]->GetParts().buyButton->Click();
  EXPECT_FALSE(view->ContinueButton()->Object().ActiveSelf());

  owned.GetParts().useButton->Click();
  // Only one card can be selected at a time: choosing this one makes the others inactive. It also
  // swaps "skip" for "continue" and makes "continue" the positive button, so the default action
  // follows the selection.
  EXPECT_EQ(owned.CurrentState(), State::Selected);
  EXPECT_EQ(view->ItemInstances()[0]->CurrentState(), State::Inactive);
  EXPECT_TRUE(view->ContinueButton()->Object().ActiveSelf());
  EXPECT_FALSE(view->SkipButton()->Object().ActiveSelf());
  EXPECT_EQ(view->PositiveButton(), view->ContinueButton());
  view->ContinueButton()->Click();
  // The list has exactly one entry, so the pick was handed over once, although the player owns two
  // of the item.
  EXPECT_EQ(handed, std::vector<std::string>{"multi_bullets"});
}

// Closing is the moment a pick is handed over, so closing without a selection must not call back
// with an item.
TEST_F(PowerUpsPopupTest, SkippingHandsNothingAndTheInfoButtonStacksADescription) {
  PowerUpsUsagePopupView* view = Open();
  ASSERT_NE(view, nullptr);
  view->ItemInstances()[2]->GetParts().helpButton->Click();
  ASSERT_EQ(manager->PopupsOpen(), 2);
  EXPECT_EQ(manager->CurrentlyFocussedPopup()->PopupModelID(), GenericPopupModel::POPUP_ID);
  // The description is closed first, which gives the focus back to the popup below. The skip then
  // leaves no popup open at all.
  manager->CurrentlyFocussedPopup()->Close();
  Seconds(0.3);
  view->SkipButton()->Click();
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(manager->PopupsOpen(), 0);
}

}  // namespace
}  // namespace sumfire
