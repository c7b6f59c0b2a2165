#pragma once
// The skins list: every ship of the game (the default one and the ones quests unlock) with its
// picture, its name and the progress of its unlock quest. An unlocked ship (its quest claimed,
// or no quest at all) is equipped by its button; a locked one opens its unlock quest, from
// which a complete quest is claimed. Whether a ship is unlocked is never stored: it is read
// from its quest each time.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "framework/core/marked_constants.hpp"

#include "data/records/item_data.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/base_model.hpp"
#include "framework/core/mono_base_view.hpp"
#include "ui/popups/base_popup_model.hpp"
#include "ui/popups/list_popup_view.hpp"
#include "ui/widgets/localized_text_display.hpp"
#include "userdata/user_inventory_data.hpp"
#include "userdata/user_quests_data.hpp"

namespace sumfire {

class SkinItemModel : public BaseModel {
 public:
  using QuestProgressResponse = userdata::UserQuestsData::QuestProgressResponse;

  SkinItemModel(data::ItemData skinData, std::optional<QuestProgressResponse> questProgress,
                bool current)
      : _skinData(std::move(skinData)),
        _questProgress(std::move(questProgress)),
        _current(current) {}

  engine::Event<>& QuestProgressUpdatedEvent() { return _questProgressUpdatedEvent; }
  engine::Event<bool>& CurrentChangedEvent() { return _currentChangedEvent; }

  const data::ItemData& SkinData() const { return _skinData; }
  // None for a ship without an unlock quest.
  const std::optional<QuestProgressResponse>& QuestProgress() const { return _questProgress; }
  bool Current() const { return _current; }
  // A ship can be flown once its unlock quest is claimed, or when it has none.
  bool IsUnlocked() const { return !_questProgress || _questProgress->IsFinished; }

  void UpdateQuestProgress(QuestProgressResponse questProgress);
  void SetCurrent(bool current);

 private:
  data::ItemData _skinData;
  std::optional<QuestProgressResponse> _questProgress;
  bool _current = false;
  engine::EventSource<> _questProgressUpdatedEvent;
  engine::EventSource<bool> _currentChangedEvent;
};

class SkinsPopupModel : public BasePopupModel {
 public:
  SUMFIRE_MARKED_CONSTANT(PopupIDAttribute, SkinsPopupModel, POPUP_ID, "SkinsPopup");

  SkinsPopupModel(std::shared_ptr<userdata::UserInventoryData> userInventory,
                  std::shared_ptr<userdata::UserQuestsData> userQuests);

  std::string PopupModelID() const override { return POPUP_ID; }
  const std::vector<std::shared_ptr<SkinItemModel>>& SkinItems() const { return _skinItems; }
  // The listed item of a ship, or none.
  std::shared_ptr<SkinItemModel> ItemOf(const std::string& skinID) const;
  std::optional<std::string> CurrentSkinEquiped() const;

  // Equips an unlocked ship; a locked one opens its unlock quest on top. An identifier that is
  // not listed does nothing.
  void SelectSkin(const std::string& skinID);

 protected:
  void OnModelDestroy() override;

 private:
  void OnItemAddedEvent(const std::string& itemID, std::uint64_t quantity);
  void OnNewSkinEquipedEvent(const std::string& skinID);

  std::vector<std::shared_ptr<SkinItemModel>> _skinItems;
  std::map<std::string, std::shared_ptr<SkinItemModel>> _idToResponse;
  std::shared_ptr<userdata::UserQuestsData> _userQuests;
  std::shared_ptr<userdata::UserInventoryData> _userInventory;
  std::weak_ptr<SkinItemModel> _currentSkinItem;
  engine::Subscription _itemAdded, _newSkinEquiped;
};

class SkinItemView : public MonoBaseView {
 public:
  static constexpr float ANIMATION_SPEED = 0.15f;
  static constexpr engine::Vector2 SIZE{214, 214};

  // A card of SIZE under the parent.
  static SkinItemView& Build(engine::SceneObject& parent, const std::string& name);

  SkinItemView() = default;
  SkinItemView(const SkinItemView& other) : MonoBaseView(other) {}

  void SetEquipListener(std::function<void(SkinItemView&)> callback);
  SkinItemModel* RepresentingInfo() const { return _model.lock().get(); }

  engine::ui::Button* EquipButton() const { return _equipButton.Get(); }
  engine::ui::Button* EquipDisabledButton() const { return _equipDisabledButton.Get(); }
  std::string ProgressText() const;
  float FillScale() const;
  engine::ui::Image* SkinImage() const { return _skinImage.Get(); }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void UpdateVisuals();
  void SetupProgressBar();
  void OnCurrentChangedEvent(bool isCurrent);
  void SetFillScale(float scale);

  engine::ObjectRef<ui::LocalizedTextDisplay> _title;
  engine::ObjectRef<engine::ui::Image> _skinImage;
  engine::ObjectRef<engine::ui::Button> _equipButton;
  engine::ObjectRef<engine::ui::Button> _equipDisabledButton;
  engine::ObjectRef<engine::ui::Image> _progressBarFill;
  engine::ObjectRef<ui::LocalizedTextDisplay> _progressionBarText;
  engine::Color _equipedFillColor{1, 1, 1, 1};
  engine::Color _equipedTextColor{1, 1, 1, 1};
  engine::Color _idleFillColor{1, 1, 1, 1};
  engine::Color _originalFillColor{1, 1, 1, 1};
  engine::Color _originalTextColor{1, 1, 1, 1};
  bool _displaysCurrent = false;
  std::weak_ptr<SkinItemModel> _model;
  engine::Subscription _progressUpdated, _currentChanged, _equipClick, _equipDisabledClick;
};

class SkinsPopupView : public ListPopupView {
 public:
  static constexpr float GAP = 12;

  static void RegisterTemplate();

  SkinsPopupView() = default;
  SkinsPopupView(const SkinsPopupView& other) : ListPopupView(other) {}

  const std::vector<engine::ObjectRef<SkinItemView>>& ItemViews() const { return _itemViews; }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  std::vector<engine::ObjectRef<SkinItemView>> _itemViews;
};

}  // namespace sumfire
