#pragma once
// A notification badge: hidden at zero (when asked), else a number or an exclamation mark.
// When what it shows changes after its creation it pops (1 -> 1.15 -> 1 in 0.25 s).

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

  static constexpr float POP_SCALE = 0.15f;
  static constexpr float POP_SECONDS = 0.25f;

  void UpdateBadge(int value, bool hideOnZero = true, bool displayNumber = true);
  int Value() const { return _setup.valueToDisplay; }
  // Whether the badge object is shown.
  bool IsShown() const;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  Setup _setup;
  bool _created = false;
};

}  // namespace sumfire::ui
