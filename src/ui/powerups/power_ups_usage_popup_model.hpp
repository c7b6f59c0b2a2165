#pragma once
// The popup before a campaign level: the power-up items, each owned or bought with currency
// and picked; when it closes, the picked item is handed to the level.

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "framework/core/marked_constants.hpp"

#include "data/records/item_data.hpp"
#include "ui/popups/base_popup_model.hpp"

namespace sumfire {

namespace userdata {
class UserWalletData;
class UserInventoryData;
}  // namespace userdata

class PowerUpsUsagePopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, PowerUpsUsagePopupModel, POPUP_ID,
                          "PowerUpsUsagePopup");
  static constexpr int NO_ITEM_SELECTED_INDEX = -1;
  using ItemSelectedCallback = std::function<void(const data::ItemData&)>;

  PowerUpsUsagePopupModel(std::shared_ptr<userdata::UserWalletData> userWallet,
                          std::shared_ptr<userdata::UserInventoryData> userInventory,
                          ItemSelectedCallback itemToUseSelectedCallback);

  std::string PopupModelID() const override { return POPUP_ID; }
  // The items of type "power_up", in table order.
  const std::vector<data::ItemData>& ItemsToDisplay() const { return _itemsToDisplay; }
  int SelectedItemIndex() const { return _selectedItemIndex; }
  // The selected record, or none.
  const data::ItemData* ItemSelected() const;

  std::uint64_t AmountInInventory(const data::ItemData& itemData) const;
  // Whether the item is listed and either owned or affordable; the index is its place in the
  // list (-1 when absent).
  bool CanSelectItem(const data::ItemData& itemData, int& indexOfItem) const;
  // Buys one when none is owned, then selects it. False when it cannot be selected or bought.
  bool SelectItemToUse(const data::ItemData& itemData);
  // A stacked generic popup with the item's name, description and icon.
  void RequestInfoPopup(const data::ItemData& itemData, const std::string& icon);

 protected:
  void OnClose() override;

 private:
  std::vector<data::ItemData> _itemsToDisplay;
  int _selectedItemIndex = NO_ITEM_SELECTED_INDEX;
  ItemSelectedCallback _itemToUseSelectedCallback;
  std::shared_ptr<userdata::UserWalletData> _userWallet;
  std::shared_ptr<userdata::UserInventoryData> _userInventory;
};

}  // namespace sumfire
