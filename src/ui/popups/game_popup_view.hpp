#pragma once
// Base of every popup view: scales in when its object is created (0.18 s) and out when its
// popup goes, removing its object only after the scale-out. An optional corner close button
// closes the popup; the positive button is what the Enter key presses.

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mono_base_view.hpp"

namespace sumfire {

namespace engine::ui {
class Button;
}

class BasePopupModel;

class GamePopupView : public MonoBaseView {
 public:
  static constexpr float SCALE_DURATION = 0.18f;

  engine::ui::Button* OptionalCloseButton() const { return _optionalCloseButton.Get(); }
  void SetOptionalCloseButton(engine::ui::Button* button) { _optionalCloseButton = button; }
  // The button Enter presses (none by default).
  virtual engine::ui::Button* PositiveButton() const { return nullptr; }
  bool IsOpen() const { return _isOpen; }
  // Closes the popup when the view has one.
  void OnCloseClicked();

 protected:
  GamePopupView() = default;
  GamePopupView(const GamePopupView& other)
      : MonoBaseView(other), _optionalCloseButton(other._optionalCloseButton) {}

  virtual void OnOpened() {}
  virtual void OnClosed() {}

  void OnCreated() override;
  void OnPreViewReady() override;
  void OnViewDestroy() override;
  void ViewDestruction() override;
  void PostEngineViewDestruction() override;

 private:
  engine::ObjectRef<engine::ui::Button> _optionalCloseButton;
  engine::Subscription _closeClick;
  engine::Vector3 _openScale{1, 1, 1};
  bool _isOpen = false;
  bool _closing = false;
};

}  // namespace sumfire
