#include "ui/widgets/badge.hpp"

#include "engine/core/scene_object.hpp"
#include "localization/localization_system.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::ui {

void Badge::OnCreated() {
  if (!_setup.badgeObject) _setup.badgeObject = Object().Ref();
  UpdateBadge(_setup.valueToDisplay, _setup.hideOnZero, _setup.displayNumber);
}

bool Badge::IsShown() const {
  auto* badge = _setup.badgeObject.Get();
  return badge != nullptr && badge->ActiveSelf();
}

void Badge::UpdateBadge(int value, bool hideOnZero, bool displayNumber) {
  _setup.valueToDisplay = value;
  _setup.hideOnZero = hideOnZero;
  _setup.displayNumber = displayNumber;
  auto* badge = _setup.badgeObject.Get();
  if (value == 0 && hideOnZero) {
    if (badge != nullptr) badge->SetActive(false);
    return;
  }
  if (badge != nullptr) badge->SetActive(true);
  if (auto* mark = _setup.exclamationMark.Get()) mark->SetActive(!displayNumber);
  if (auto* display = _setup.numberDisplay.Get()) {
    display->Object().SetActive(displayNumber);
    if (displayNumber)
      display->SetLocalizedString(localization::Localization::Instance().Localize(value));
  }
}

}  // namespace sumfire::ui
