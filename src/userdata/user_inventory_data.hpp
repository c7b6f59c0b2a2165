/*
 * Splits the inventory into two levels: UserInventoryData holds a list of ItemDataCollection
 * objects, each pairing an item ID with a count. Changes made through UserInventoryData raise its
 * events, while changes made directly on an entry do not. Entries are saved by reference as
 * objects of their own, and their item records are filled in once loading completes.
 */
#pragma once
// The items the player owns, with their counts, and the equipped skin.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/records/item_data.hpp"
#include "engine/core/event.hpp"
#include "saveload/storage_interfaces.hpp"

namespace sumfire::userdata {
namespace SLS = Orlo::SaveLoadSystem;

class ItemDataCollection final : public SLS::ISaveable {
 public:
  static constexpr const char* STORAGE_ITEM_ID_KEY = "ItemIdKey";
  static constexpr const char* STORAGE_QUANTITY_KEY = "QuantityKey";

  explicit ItemDataCollection(std::string itemID);
  // Used on loading; ItemData() stays at its default until LoadingCompleted runs.
  explicit ItemDataCollection(SLS::IStorageLoader& loader);

  const std::string& ItemID() const { return _itemID; }
  std::uint64_t Quantity() const { return _quantity; }
  const data::ItemData& ItemData() const { return _itemData; }

  // Adds, held at the largest count instead of wrapping.
  void AddItem(std::uint64_t quantity);
  // False at quantity 0; otherwise takes one when consuming and reports the use.
  bool UseItem(bool consume);

  void Save(SLS::IStorageSaver& saver) override;
  void LoadingCompleted() override;

 private:
  void LookUpItemData();
  std::string _itemID;
  // Can be 0 after the last one is consumed; the entry stays in the list.
  std::uint64_t _quantity = 0;
  // Looked up from the ID and not saved, so it follows the current item settings.
  data::ItemData _itemData;
};

class UserInventoryData final : public SLS::ISaveableLoad {
 public:
  static constexpr const char* STORAGE_SKIN_ID_EQUIPED_KEY = "SkinIDEquipedKey";
  static constexpr const char* STORAGE_ITEM_DATA_COLLECTION_LIST_KEY = "ItemDataCollectionListKey";

  // Empty until a skin is equipped or loaded.
  const std::optional<std::string>& SkinIDEquiped() const { return _skinIDEquiped; }

  engine::Event<std::string>& ItemUsedEvent() { return _itemUsedEvent; }
  engine::Event<std::string, std::uint64_t>& ItemAddedEvent() { return _itemAddedEvent; }
  engine::Event<std::string>& NewSkinEquipedEvent() { return _newSkinEquipedEvent; }

  void AddItem(const std::string& itemID, std::uint64_t quantity);
  // Gives 0 both for an item with no entry and for one used up.
  std::uint64_t GetItemAmount(const std::string& itemID) const;
  bool UseItem(const std::string& itemID, bool consume);
  void EquipSkin(const std::string& skinID);
  // Null when the item has no entry.
  std::shared_ptr<ItemDataCollection> GetItemDataCollection(const std::string& itemID) const;
  const std::vector<std::shared_ptr<ItemDataCollection>>& ItemDataCollections() const {
    return _itemDataCollections;
  }

  void Save(SLS::IStorageSaver& saver) override;
  void Load(SLS::IStorageLoader& loader) override;
  void LoadingCompleted() override {}

 private:
  std::optional<std::string> _skinIDEquiped;
  // Holds no null entries. AddItem appends an entry the first time it sees an ID and reuses it
  // afterwards.
  std::vector<std::shared_ptr<ItemDataCollection>> _itemDataCollections;
  engine::EventSource<std::string> _itemUsedEvent;
  engine::EventSource<std::string, std::uint64_t> _itemAddedEvent;
  engine::EventSource<std::string> _newSkinEquipedEvent;
};

}  // namespace sumfire::userdata
