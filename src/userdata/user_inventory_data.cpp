/*
 * Keeps the owned items as a list of entries found by item ID, and tracks the equipped skin. The
 * inventory finds or creates the entry, the entry changes its count and reports uses to analytics,
 * and the inventory then raises its own event. The save holds IDs and counts; item records are
 * looked up again in the settings after loading.
 */
#include "userdata/user_inventory_data.hpp"

#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "userdata/user_wallet_data.hpp"

namespace sumfire::userdata {

ItemDataCollection::ItemDataCollection(std::string itemID) : _itemID(std::move(itemID)) {
  LookUpItemData();
}

// Reads the stored fields; the item record is filled in by LoadingCompleted.
ItemDataCollection::ItemDataCollection(SLS::IStorageLoader& loader) {
  loader.LoadValue(STORAGE_ITEM_ID_KEY, _itemID);
  loader.LoadValue(STORAGE_QUANTITY_KEY, _quantity);
}

void ItemDataCollection::LookUpItemData() {
  _itemData =
      SessionSettings::Request<data::ItemsSettings>()->ItemsDatabase().GetFirstData(_itemID);
}

void ItemDataCollection::LoadingCompleted() {
  LookUpItemData();
}

void ItemDataCollection::AddItem(std::uint64_t quantity) {
  _quantity = SaturatingAdd(_quantity, quantity);
}

bool ItemDataCollection::UseItem(bool consume) {
  // Checked before subtracting, since an unsigned 0 minus 1 would wrap to the largest count.
  if (_quantity == 0) return false;
  if (consume) _quantity -= 1;
  services::AnalyticsGlobals::SendUsedItemEvent(_itemData);
  return true;
}

void ItemDataCollection::Save(SLS::IStorageSaver& saver) {
  saver.SaveValue(STORAGE_ITEM_ID_KEY, _itemID);
  saver.SaveValue(STORAGE_QUANTITY_KEY, _quantity);
}

void UserInventoryData::AddItem(const std::string& itemID, std::uint64_t quantity) {
  auto collection = GetItemDataCollection(itemID);
  if (!collection) {
    collection = std::make_shared<ItemDataCollection>(itemID);
    _itemDataCollections.push_back(collection);
  }
  collection->AddItem(quantity);
  // Raises the quantity asked for, which is more than was added when the count hit its limit.
  _itemAddedEvent.Raise(itemID, quantity);
}

std::uint64_t UserInventoryData::GetItemAmount(const std::string& itemID) const {
  auto collection = GetItemDataCollection(itemID);
  return collection ? collection->Quantity() : 0;
}

bool UserInventoryData::UseItem(const std::string& itemID, bool consume) {
  auto collection = GetItemDataCollection(itemID);
  if (!collection || !collection->UseItem(consume)) return false;
  _itemUsedEvent.Raise(itemID);
  return true;
}

void UserInventoryData::EquipSkin(const std::string& skinID) {
  if (_skinIDEquiped && *_skinIDEquiped == skinID) return;
  _skinIDEquiped = skinID;
  // Not consumed: wearing a skin leaves its count alone, but an owned one still counts as used for
  // analytics and ItemUsedEvent.
  UseItem(skinID, false);
  _newSkinEquipedEvent.Raise(*_skinIDEquiped);
}

std::shared_ptr<ItemDataCollection> UserInventoryData::GetItemDataCollection(
    const std::string& itemID) const {
  for (const auto& collection : _itemDataCollections)
    if (collection->ItemID() == itemID) return collection;
  return nullptr;
}

void UserInventoryData::Save(SLS::IStorageSaver& saver) {
  // With no skin equipped the key is left out, and Load then leaves the optional empty in a new
  // object.
  if (_skinIDEquiped) saver.SaveValue(STORAGE_SKIN_ID_EQUIPED_KEY, *_skinIDEquiped);
  saver.SaveRefs(STORAGE_ITEM_DATA_COLLECTION_LIST_KEY, _itemDataCollections, false);
}

void UserInventoryData::Load(SLS::IStorageLoader& loader) {
  std::string skin;
  if (loader.LoadValue(STORAGE_SKIN_ID_EQUIPED_KEY, skin)) _skinIDEquiped = skin;
  loader.LoadRefs<ItemDataCollection>(
      STORAGE_ITEM_DATA_COLLECTION_LIST_KEY,
      [this](std::vector<std::shared_ptr<ItemDataCollection>> collections) {
        // Null entries are dropped because GetItemDataCollection reads the ID of an entry without
        // checking the pointer.
        for (auto& collection : collections)
          if (collection) _itemDataCollections.push_back(std::move(collection));
      });
}

}  // namespace sumfire::userdata
