/*
 * Holds a boolean and shows the matching option's text and colours. A click runs TogglePressed,
 * which goes through SetToggleValue to Show and then raises the event. A direct SetToggleValue
 * changes the look without raising it.
 */
#include "ui/widgets/toggle.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "localization/localization_system.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::ui {

// Reads editorValue from _setup because the argument is already moved from; this relies on _setup
// being declared before _usingToggleValue.
Toggle::Toggle(Setup setup) : _setup(std::move(setup)), _usingToggleValue(_setup.editorValue) {}

Toggle::Toggle(const Toggle& other)
    : engine::Behaviour(other),
      _setup(other._setup),
      _usingToggleValue(other._usingToggleValue),
      _runTimeSet(other._runTimeSet) {}

void Toggle::OnCreated() {
  if (!_setup.button) _setup.button = GetComponent<engine::ui::Button>();
  if (auto* button = _setup.button.Get())
    _click = button->OnClick().Subscribe([this] { TogglePressed(); });
  // A value set before creation wins over editorValue: after SetToggleValue(false) the off-option
  // shows even when editorValue is true.
  Show(_runTimeSet ? _usingToggleValue : _setup.editorValue);
}

void Toggle::OnDestroyed() {
  _click.Reset();
}

void Toggle::SetToggleValue(bool toggleValue) {
  _runTimeSet = true;
  Show(toggleValue);
}

void Toggle::TogglePressed() {
  const bool value = !_usingToggleValue;
  SetToggleValue(value);
  // Raised last, so a handler that reads ToggleValue gets the new value.
  _toggleEvent.Raise(value);
}

localization::LocalizedString Toggle::GetText() const {
  const ToggleOption& option = GetCurrentToggleOption();
  if (option.TextIsLocalizationKey)
    return localization::Localization::Instance().Localize(option.Text);
  return localization::LocalizedString(option.Text);
}

void Toggle::Show(bool value) {
  // Must come first: GetCurrentToggleOption and GetText both choose by this field.
  _usingToggleValue = value;
  const ToggleOption& option = GetCurrentToggleOption();
  if (auto* display = _setup.text.Get()) {
    display->SetLocalizedString(GetText());
    if (auto* text = display->TextComponent()) text->SetColor(option.ColorText);
  }
  if (auto* background = _setup.background.Get()) background->SetColor(option.ColorBackground);
}

}  // namespace sumfire::ui
