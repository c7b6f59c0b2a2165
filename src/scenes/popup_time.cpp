/*
 * Sets the clock's pause flag and its time scale independently, so a settings popup opened over
 * another popup leaves the 0.45 scale in place beneath the pause.
 */
#include "scenes/popup_time.hpp"

#include "framework/core/timekeeper_model.hpp"
#include "ui/popups/base_popup_model.hpp"
#include "ui/settings/settings_popup_model.hpp"

namespace sumfire {

void PopupTime::Opened(TimekeeperModel& clock, const BasePopupModel& popup) {
  if (popup.PopupModelID() == SettingsPopupModel::POPUP_ID) {
    clock.SetPaused(true);
  } else {
    clock.TimeScale = POPUP_TIME_SCALE;
  }
}

void PopupTime::LastClosed(TimekeeperModel& clock) {
  // Both are reset because popups of either kind may have been open.
  clock.SetPaused(false);
  clock.TimeScale = 1.0f;
}

}  // namespace sumfire
