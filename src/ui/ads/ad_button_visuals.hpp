#pragma once
// The look of a button that costs an ad: its picture and its ad mark in the active colour
// while an ad can be had (ready or loading), greyed otherwise. Follows the ad service's state
// and looks again every second, unless set by hand.

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/timers.hpp"

namespace sumfire::engine::ui {
class Button;
class Image;
}  // namespace sumfire::engine::ui

namespace sumfire::ui {

class AdButtonVisuals : public engine::Behaviour {
 public:
  static constexpr float REFRESH_SECONDS = 1.0f;

  // Adds the ad mark to the button and the visuals over its picture and the mark.
  static AdButtonVisuals& Attach(engine::ui::Button& button);

  AdButtonVisuals() = default;
  AdButtonVisuals(engine::ui::Image* adWatchImage, engine::ui::Image* lineImage);
  AdButtonVisuals(const AdButtonVisuals& other);

  void SetToMangualControl(bool manualControl);
  void SetAdAvailableVisuals(bool active);
  void Refresh();
  bool IsManualControl() const { return _manualControl; }
  bool LooksActive() const { return _looksActive; }

  engine::Color _activeColor{1, 1, 1, 1};
  engine::Color _inactiveColor{0.55f, 0.55f, 0.6f, 1};

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void Apply(bool active);

  engine::ObjectRef<engine::ui::Image> _adWatchImage;
  engine::ObjectRef<engine::ui::Image> _lineImage;
  bool _manualControl = false;
  bool _looksActive = false;
  engine::Subscription _stateChanged;
  engine::TimerHandle _refresh;
};

}  // namespace sumfire::ui
