#pragma once
// One card of the power-up popup: the item's name and icon, its info button, and a use button
// (with the owned amount) or a buy button (with the price). Its look follows its state.

#include <functional>
#include <string>
#include <vector>

#include "data/records/item_data.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire {

class PowerUpItem : public engine::Behaviour {
 public:
  static constexpr const char* NO_SKIN_MESSAGE = "[PowerUpItem]: NO SKIN FOUND FOR STATE ";

  enum class State : std::int32_t { Active = 0, Inactive = 1, Selected = 2 };
  struct StateSkin {
    State SkinState = State::Active;
    engine::Color TitleBarColor;
    engine::Color BodyColor;
    float AlphaValue = 1;
    bool Interactable = true;
  };
  struct Parts {
    engine::ObjectRef<ui::LocalizedTextDisplay> titleText;
    engine::ObjectRef<engine::ui::Image> titlebar;
    engine::ObjectRef<engine::ui::Image> body;
    engine::ObjectRef<engine::ui::CanvasGroup> itemGroup;
    engine::ObjectRef<engine::ui::Button> buyButton;
    engine::ObjectRef<ui::LocalizedTextDisplay> buyButtonText;
    engine::ObjectRef<engine::ui::Button> useButton;
    engine::ObjectRef<ui::LocalizedTextDisplay> useButtonText;
    engine::ObjectRef<engine::ui::Image> powerUpIcon;
    engine::ObjectRef<engine::ui::Button> helpButton;
    std::vector<StateSkin> skins;
  };
  using ClickCallback = std::function<void(PowerUpItem&, const data::ItemData&)>;
  using InfoCallback = std::function<void(const data::ItemData&, const std::string& icon)>;

  PowerUpItem() = default;
  explicit PowerUpItem(Parts parts) : _parts(std::move(parts)) {}
  PowerUpItem(const PowerUpItem& other) : engine::Behaviour(other), _parts(other._parts) {}

  // Builds a card under the parent.
  static PowerUpItem& Build(engine::SceneObject& parent, const std::string& name);

  // Only the first call counts: shows the help button, which calls back with the item.
  void InfoButtonSetup(InfoCallback infoPopupRequestAction);
  void DisplayItem(const data::ItemData& itemData, std::uint64_t amountInInventory,
                   ClickCallback clickCallback);
  void Changetate(State state);
  State CurrentState() const { return _state; }
  const data::ItemData& DisplayingItemData() const { return _displayingItemData; }
  const std::string& IconSprite() const { return _iconSprite; }
  const Parts& GetParts() const { return _parts; }

 protected:
  void OnDestroyed() override;

 private:
  Parts _parts;
  data::ItemData _displayingItemData;
  std::string _iconSprite;
  InfoCallback _infoCallback;
  State _state = State::Active;
  engine::Subscription _buyClick, _useClick, _helpClick;
};

}  // namespace sumfire
