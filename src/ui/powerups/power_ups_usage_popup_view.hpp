#pragma once
// The view of the power-up popup: one card per power-up item, and the skip and continue
// buttons (continue shows once an item is picked); both close the popup.

#include <memory>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/popups/game_popup_view.hpp"
#include "ui/powerups/power_up_item.hpp"

namespace sumfire {

class PowerUpsUsagePopupModel;

class PowerUpsUsagePopupView : public GamePopupView {
 public:
  // Builds the view's objects under the parent (the popup template of "PowerUpsUsagePopup").
  static PowerUpsUsagePopupView* BuildTemplate(engine::SceneObject& parent);

  PowerUpsUsagePopupView() = default;
  PowerUpsUsagePopupView(const PowerUpsUsagePopupView& other) : GamePopupView(other) {}

  engine::ui::Button* PositiveButton() const override;
  const std::vector<engine::ObjectRef<PowerUpItem>>& ItemInstances() const {
    return _itemInstances;
  }
  engine::ui::Button* SkipButton() const { return _skipButton.Get(); }
  engine::ui::Button* ContinueButton() const { return _continueButton.Get(); }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void OnItemPressed(PowerUpItem& card, const data::ItemData& item);

  engine::ObjectRef<engine::SceneObject> _root;
  engine::ObjectRef<engine::SceneObject> _powerUpItemsHolder;
  engine::ObjectRef<engine::ui::Button> _skipButton;
  engine::ObjectRef<engine::ui::Button> _continueButton;
  std::vector<engine::ObjectRef<PowerUpItem>> _itemInstances;
  std::weak_ptr<PowerUpsUsagePopupModel> _model;
  engine::Subscription _skipClick, _continueClick;
};

}  // namespace sumfire
