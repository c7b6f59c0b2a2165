/*
 * Shows a count or an exclamation mark on a scene object, with a pop when the display changes.
 * UpdateBadge is the single path: it stores the new values, then shows or hides the objects from
 * them. OnCreated sends the set-up values through it before setting _created, so the first display
 * appears without a pop.
 */
#include "ui/widgets/badge.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/tweens.hpp"
#include "localization/localization_system.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::ui {

using engine::ui::Tweens;

void Badge::OnCreated() {
  if (!_setup.badgeObject) _setup.badgeObject = Object().Ref();
  UpdateBadge(_setup.valueToDisplay, _setup.hideOnZero, _setup.displayNumber);
  _created = true;
}

void Badge::OnDestroyed() {
  // The badge may be another object that outlives this one, so a running pop is ended here.
  if (auto* badge = _setup.badgeObject.Get()) Tweens::Kill(&badge->GetTransform(), true);
}

bool Badge::IsShown() const {
  auto* badge = _setup.badgeObject.Get();
  return badge != nullptr && badge->ActiveSelf();
}

void Badge::UpdateBadge(int value, bool hideOnZero, bool displayNumber) {
  const bool wasShown = IsShown();
  const bool changed = value != _setup.valueToDisplay || displayNumber != _setup.displayNumber;
  _setup.valueToDisplay = value;
  _setup.hideOnZero = hideOnZero;
  _setup.displayNumber = displayNumber;
  auto* badge = _setup.badgeObject.Get();
  // Returns before the mark and the number are touched, so both keep their last state while
  // hidden.
  if (value == 0 && hideOnZero) {
    if (badge != nullptr) badge->SetActive(false);
    return;
  }
  if (badge != nullptr) {
    badge->SetActive(true);
    // With 3 on show, another 3 stays still and a 4 pops; a 3 also pops if the badge was hidden in
    // between.
    if (_created && (changed || !wasShown)) {
      // A pop already running ends first, so the badge always comes back to its size.
      Tweens::Kill(&badge->GetTransform(), true);
      Tweens::PunchScale(*badge, engine::Vector3{POP_SCALE, POP_SCALE, 0}, POP_SECONDS, 1, 0);
    }
  }
  if (auto* mark = _setup.exclamationMark.Get()) mark->SetActive(!displayNumber);
  if (auto* display = _setup.numberDisplay.Get()) {
    display->Object().SetActive(displayNumber);
    if (displayNumber)
      display->SetLocalizedString(localization::Localization::Instance().Localize(value));
  }
}

}  // namespace sumfire::ui
