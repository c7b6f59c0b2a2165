#pragma once
// A two-state switch on a button: pressing it flips the value and raises ToggleEvent. Each
// state has its own text (a translation key or a literal) and colours.

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "localization/localized_string.hpp"

namespace sumfire::engine::ui {
class Button;
class Image;
}  // namespace sumfire::engine::ui

namespace sumfire::ui {

class LocalizedTextDisplay;

class Toggle : public engine::Behaviour {
 public:
  struct ToggleOption {
    bool TextIsLocalizationKey = false;
    std::string Text;
    engine::Color ColorText = engine::Color::White();
    engine::Color ColorBackground = engine::Color::White();
  };

  struct Setup {
    engine::ObjectRef<engine::ui::Image> background;
    engine::ObjectRef<LocalizedTextDisplay> text;
    ToggleOption onOption;
    ToggleOption offOption;
    engine::ObjectRef<engine::ui::Button> button;  // none: the toggle's own button
    bool editorValue = true;
  };

  Toggle() = default;
  explicit Toggle(Setup setup);
  // Copies the set-up and the value; handlers and the button subscription start fresh.
  Toggle(const Toggle& other);

  engine::Event<bool>& ToggleEvent() { return _toggleEvent; }

  // Shows the value (the on-option for true) and marks it as set by code.
  void SetToggleValue(bool toggleValue);
  bool ToggleValue() const { return _usingToggleValue; }
  // Shows the opposite value, then raises ToggleEvent with it.
  void TogglePressed();
  const ToggleOption& GetCurrentToggleOption() const {
    return _usingToggleValue ? _setup.onOption : _setup.offOption;
  }
  // The shown option's text: its translation when it is a key, else the literal.
  localization::LocalizedString GetText() const;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void Show(bool value);

  Setup _setup;
  bool _usingToggleValue = true;
  bool _runTimeSet = false;
  engine::EventSource<bool> _toggleEvent;
  engine::Subscription _click;
};

}  // namespace sumfire::ui
