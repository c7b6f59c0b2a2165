/*
 * Takes the power-up records from the item settings and tracks which one the player picks. A pick
 * goes through CanSelectItem, then buys one unit if none is owned, and only then moves the
 * selected index. The wallet and inventory are shared objects, so a purchase takes effect at once
 * and stays even if the player then picks another item. The chosen record reaches the level
 * through the callback in OnClose.
 */
#include "ui/powerups/power_ups_usage_popup_model.hpp"

#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"
#include "localization/localization_system.hpp"
#include "progression/item_globals.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "ui/popups/generic_popup_model.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "userdata/user_inventory_data.hpp"
#include "userdata/user_wallet_data.hpp"

namespace sumfire {

using progression::ItemGlobals;

PowerUpsUsagePopupModel::PowerUpsUsagePopupModel(
    std::shared_ptr<userdata::UserWalletData> userWallet,
    std::shared_ptr<userdata::UserInventoryData> userInventory,
    ItemSelectedCallback itemToUseSelectedCallback)
    : _itemToUseSelectedCallback(std::move(itemToUseSelectedCallback)),
      _userWallet(std::move(userWallet)),
      _userInventory(std::move(userInventory)) {
  _itemsToDisplay = SessionSettings::Request<data::ItemsSettings>()->ItemsDatabase().GetData(
      [](const data::ItemData& item) { return item.ItemType == ItemGlobals::TYPE_POWER_UP; });
}

// The pointer leads into this model's own list, so it must not outlive the model.
const data::ItemData* PowerUpsUsagePopupModel::ItemSelected() const {
  if (_selectedItemIndex < 0 || _selectedItemIndex >= static_cast<int>(_itemsToDisplay.size()))
    return nullptr;
  return &_itemsToDisplay[static_cast<std::size_t>(_selectedItemIndex)];
}

std::uint64_t PowerUpsUsagePopupModel::AmountInInventory(const data::ItemData& itemData) const {
  return _userInventory ? _userInventory->GetItemAmount(itemData.DataID()) : 0;
}

bool PowerUpsUsagePopupModel::CanSelectItem(const data::ItemData& itemData,
                                            int& indexOfItem) const {
  // The index is reset first so an unlisted item reports -1. The loop runs to the end, so with
  // duplicate ids the last place wins. An item that is listed but too dear returns false with its
  // index still filled in.
  indexOfItem = NO_ITEM_SELECTED_INDEX;
  for (std::size_t i = 0; i < _itemsToDisplay.size(); ++i)
    if (_itemsToDisplay[i].DataID() == itemData.DataID()) indexOfItem = static_cast<int>(i);
  if (indexOfItem == NO_ITEM_SELECTED_INDEX || itemData.ItemType != ItemGlobals::TYPE_POWER_UP)
    return false;
  if (AmountInInventory(itemData) > 0) return true;
  return _userWallet && _userWallet->HasEnoughCurrency(itemData.Price);
}

bool PowerUpsUsagePopupModel::SelectItemToUse(const data::ItemData& itemData) {
  int index = NO_ITEM_SELECTED_INDEX;
  if (!CanSelectItem(itemData, index)) return false;
  // Without an inventory the amount reads as 0, so this branch is entered and refuses. Payment
  // comes before AddItem: a failed spend adds nothing and leaves the earlier selection in place.
  if (AmountInInventory(itemData) == 0) {
    if (!_userWallet || !_userInventory || !_userWallet->SpendCurrency(itemData.Price))
      return false;
    _userInventory->AddItem(itemData.DataID(), 1);
    services::AnalyticsGlobals::SendBoughtItemEvent(itemData);
  }
  _selectedItemIndex = index;
  return true;
}

void PowerUpsUsagePopupModel::RequestInfoPopup(const data::ItemData& itemData,
                                               const std::string& icon) {
  auto manager = PopupManager();
  if (!manager) return;
  auto& loc = localization::Localization::Instance();
  auto popup =
      GenericPopupModel::BuildPopup(itemData.GetItemNameLocalized(),
                                    itemData.GetItemDescriptionLocalized())
          .AddCloseButton()
          .SetIcon(icon)
          .AddGenericCloseButton(GenericPopupModel::ButtonType::Positive, loc.Localize("back"),
                                 GenericPopupModel::ButtonTextSize::Normal)
          .SetDescriptionSize(GenericPopupModel::TextSize::Normal)
          .SetSize(GenericPopupModel::GenericSize::Large)
          .Result();
  manager->RequestPopup(popup, true);
}

void PowerUpsUsagePopupModel::OnClose() {
  // With nothing selected the callback is not run, which is how skipping works.
  if (const data::ItemData* item = ItemSelected(); item != nullptr && _itemToUseSelectedCallback)
    _itemToUseSelectedCallback(*item);
}

}  // namespace sumfire
