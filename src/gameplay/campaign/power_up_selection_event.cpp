/*
 * Opens the level's popup when the event starts, or ends at once if none can be shown; the popup's
 * callback or an ending from elsewhere clears _popupOpen.
 */
#include "gameplay/campaign/power_up_selection_event.hpp"

namespace sumfire::gameplay {

PowerUpSelectionEvent::~PowerUpSelectionEvent() {
  _life.End();
}

void PowerUpSelectionEvent::EventActivated() {
  ICampaignLevel* level = Game();
  engine::Lifetime life = _life;
  _popupOpen = level != nullptr && level->OpenPowerUpSelection([this, life] {
    if (!life.Alive()) return;
    _popupOpen = false;
    EndEvent();
  });
  if (!_popupOpen) EndEvent();
}

void PowerUpSelectionEvent::ExecuteEndingTypeEffect(const std::optional<std::string>& endingType) {
  (void)endingType;
  if (!_popupOpen) return;
  // Cleared before the close, so a nested call returns at the check above.
  _popupOpen = false;
  if (ICampaignLevel* level = Game()) level->ClosePowerUpSelection();
}

}  // namespace sumfire::gameplay
