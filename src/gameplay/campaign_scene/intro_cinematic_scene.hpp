#pragma once
// The tutorial's overlay on the first level: the welcome picture fades in over a dark
// background while the intro text types itself, then both fade away and an arrow bobs over the
// answer buttons. When the first right answer loads a bullet (the intro asks for its
// permission 0) the arrow moves to the bullet slots; when the intro ends (permission 2) the
// callback runs and the level view hides this overlay.

#include <functional>
#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::gameplay {

class IntroGameplayEvent;

class IntroCinematicScene : public engine::Behaviour {
 public:
  static constexpr float FADE_SECONDS = 0.5f;
  static constexpr float TYPE_SECONDS = 0.5f;
  static constexpr float HOLD_SECONDS = 1.0f;
  static constexpr float ARROW_OUT_SECONDS = 0.35f;
  static constexpr float BOB_SECONDS = 0.5f;
  // Canvas units an arrow bobs by.
  static constexpr float BOB_DISTANCE = 24.0f;

  struct Parts {
    engine::ObjectRef<engine::ui::CanvasGroup> background;
    engine::ObjectRef<engine::ui::CanvasGroup> welcomeImage;
    engine::ObjectRef<engine::ui::CanvasGroup> arrowAnswers;
    engine::ObjectRef<engine::ui::CanvasGroup> arrowBullets;
    engine::ObjectRef<sumfire::ui::LocalizedTextDisplay> introTextDisplay;
  };

  IntroCinematicScene() = default;
  explicit IntroCinematicScene(Parts parts) : _parts(std::move(parts)) {}
  IntroCinematicScene(const IntroCinematicScene& other)
      : engine::Behaviour(other), _parts(other._parts) {}

  // Does nothing while an intro is being shown.
  void PlayAnimation(const std::shared_ptr<IntroGameplayEvent>& introEvent,
                     std::function<void()> animationEndedCallback);
  bool IsShowing() const { return static_cast<bool>(_animationEnded); }
  const Parts& GetParts() const { return _parts; }

 protected:
  void OnDestroyed() override;

 private:
  void OnPermissionRequested(int permission);
  void ShowArrow(engine::ui::CanvasGroup* arrow, engine::Vector2 bob);
  void StopAll();

  Parts _parts;
  std::function<void()> _animationEnded;
  std::weak_ptr<IntroGameplayEvent> _introEvent;
  engine::Subscription _permissionRequests;
  engine::Vector2 _answersArrowHome{};
  engine::Vector2 _bulletsArrowHome{};
  bool _homesKnown = false;
};

}  // namespace sumfire::gameplay
