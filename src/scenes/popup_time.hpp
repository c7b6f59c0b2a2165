#pragma once
// How play time follows the popups over a play scene: the settings popup stops the clock, any
// other popup slows it to POPUP_TIME_SCALE, and once the last popup has closed it runs at full
// speed again.

namespace sumfire {

class BasePopupModel;
class TimekeeperModel;

struct PopupTime {
  static constexpr float POPUP_TIME_SCALE = 0.45f;

  static void Opened(TimekeeperModel& clock, const BasePopupModel& popup);
  static void LastClosed(TimekeeperModel& clock);
};

}  // namespace sumfire
