#pragma once
// A notification badge: hidden at zero (when asked), else a number or an exclamation mark.

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

namespace sumfire::engine {
class SceneObject;
}

namespace sumfire::ui {

class LocalizedTextDisplay;

class Badge : public engine::Behaviour {
 public:
  struct Setup {
    engine::ObjectRef<engine::SceneObject> badgeObject;  // none: the badge's own object
    engine::ObjectRef<engine::SceneObject> exclamationMark;
    engine::ObjectRef<LocalizedTextDisplay> numberDisplay;
    bool hideOnZero = true;
    int valueToDisplay = 0;
    bool displayNumber = true;
  };

  Badge() = default;
  explicit Badge(Setup setup) : _setup(std::move(setup)) {}

  void UpdateBadge(int value, bool hideOnZero = true, bool displayNumber = true);
  int Value() const { return _setup.valueToDisplay; }
  // Whether the badge object is shown.
  bool IsShown() const;

 protected:
  void OnCreated() override;

 private:
  Setup _setup;
};

}  // namespace sumfire::ui
