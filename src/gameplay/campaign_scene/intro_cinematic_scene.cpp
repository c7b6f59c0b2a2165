/*
 * Plays the tutorial overlay as one tween sequence, then two bobbing arrows advanced by the intro
 * event's permission requests. PlayAnimation starts the run and subscribes to the permitter, the
 * end of the sequence brings up the first arrow, and OnPermissionRequested moves on to the second
 * or finishes. The stored end callback doubles as the flag that a run is on, so StopAll has to
 * clear it before another run can start.
 */
#include "gameplay/campaign_scene/intro_cinematic_scene.hpp"

#include <utility>

#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/method_permitter.hpp"
#include "gameplay/campaign/intro_gameplay_event.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::gameplay {

using engine::ui::CanvasGroup;
using engine::ui::RectTransform;
using engine::ui::Tweens;

namespace {

void Show(CanvasGroup* group, float alpha) {
  if (group == nullptr) return;
  Tweens::Kill(group);
  group->Object().SetActive(true);
  group->SetAlpha(alpha);
}

// Tweens on the rect are killed too, since the bob that ShowArrow puts there loops without end and
// has to be stopped here.
void Hide(CanvasGroup* group) {
  if (group == nullptr) return;
  Tweens::Kill(group);
  if (auto* rect = group->GetComponent<RectTransform>()) Tweens::Kill(rect);
  group->Object().SetActive(false);
}

}  // namespace

void IntroCinematicScene::PlayAnimation(const std::shared_ptr<IntroGameplayEvent>& introEvent,
                                        std::function<void()> animationEndedCallback) {
  if (IsShowing() || !introEvent) return;
  auto* text = _parts.introTextDisplay.Get();
  engine::ui::Text* textComponent = text ? text->TextComponent() : nullptr;
  if (textComponent) textComponent->SetText("");
  // An absent callback becomes an empty function, because IsShowing tests only whether one is
  // stored. Without it the run would count as idle and the sequence would end without showing an
  // arrow.
  _animationEnded = animationEndedCallback ? std::move(animationEndedCallback) : [] {};
  _introEvent = introEvent;
  if (const auto& permitter = introEvent->GetMethodPermitter()) {
    _permissionRequests = permitter->ExecuteRequestingEvent().Subscribe(
        engine::Lifetime::Of(*this), [this](int permission) { OnPermissionRequested(permission); });
  }
  CanvasGroup* background = _parts.background.Get();
  CanvasGroup* welcome = _parts.welcomeImage.Get();
  Show(background, 0.0f);
  Show(welcome, 0.0f);
  // Resting places are read once, before the first bob shifts the arrows. Read on a later run,
  // they could be a point partway through a bob, and the arrow would drift.
  if (!_homesKnown) {
    _homesKnown = true;
    if (CanvasGroup* arrow = _parts.arrowAnswers.Get())
      if (auto* rect = arrow->GetComponent<RectTransform>())
        _answersArrowHome = rect->AnchoredPosition();
    if (CanvasGroup* arrow = _parts.arrowBullets.Get())
      if (auto* rect = arrow->GetComponent<RectTransform>())
        _bulletsArrowHome = rect->AnchoredPosition();
  }
  Hide(_parts.arrowAnswers.Get());
  Hide(_parts.arrowBullets.Get());

  auto sequence = Tweens::Sequence(Object());
  // As the sequence's target, this object is what Tweens::Kill(this) finds it by.
  sequence->SetTarget(this);
  if (background) sequence->Append(Tweens::Fade(*background, 1.0f, FADE_SECONDS));
  if (welcome) sequence->Append(Tweens::Fade(*welcome, 1.0f, FADE_SECONDS));
  if (textComponent)
    sequence->Append(
        Tweens::Type(*textComponent, text->GetLocalizedStringTranslation(), TYPE_SECONDS));
  // With all parts present, 0.5 + 0.5 + 0.5 seconds have passed here; the hold of 1.0 and the
  // joint fade-out of 0.5 bring the total to 3.0.
  sequence->AppendInterval(HOLD_SECONDS);
  if (welcome) sequence->Append(Tweens::Fade(*welcome, 0.0f, FADE_SECONDS));
  if (background) sequence->Join(Tweens::Fade(*background, 0.0f, FADE_SECONDS));
  engine::Lifetime life = engine::Lifetime::Of(*this);
  sequence->OnComplete([this, life] {
    if (!life.Alive() || !IsShowing()) return;
    Hide(_parts.background.Get());
    Hide(_parts.welcomeImage.Get());
    ShowArrow(_parts.arrowAnswers.Get(), {0.0f, BOB_DISTANCE});
  });
}

void IntroCinematicScene::ShowArrow(CanvasGroup* arrow, engine::Vector2 bob) {
  if (arrow == nullptr) return;
  Show(arrow, 0.0f);
  Tweens::Fade(*arrow, 1.0f, FADE_SECONDS);
  auto* rect = arrow->GetComponent<RectTransform>();
  if (rect == nullptr) return;
  const engine::Vector2 home =
      arrow == _parts.arrowAnswers.Get() ? _answersArrowHome : _bulletsArrowHome;
  // Starts from the stored home, wherever an earlier bob stopped. The answers arrow then swings
  // between home and y + 24, the bullets arrow between home and x - 24.
  rect->SetAnchoredPosition(home);
  Tweens::AnchorPos(*rect, {home.x + bob.x, home.y + bob.y}, BOB_SECONDS)
      ->SetEase(engine::tween::Ease::InOutSine)
      .SetLoops(-1, engine::tween::LoopType::Yoyo);
}

void IntroCinematicScene::OnPermissionRequested(int permission) {
  if (permission == IntroGameplayEvent::EVENT_CONTINUE_TIME_AFTER_ANSWER_PERMISSION_ID) {
    if (CanvasGroup* answers = _parts.arrowAnswers.Get()) {
      Tweens::Kill(answers);
      Tweens::Fade(*answers, 0.0f, ARROW_OUT_SECONDS);
    }
    ShowArrow(_parts.arrowBullets.Get(), {-BOB_DISTANCE, 0.0f});
  } else if (permission == IntroGameplayEvent::EVENT_END_PERMISSION_ID) {
    // Moved out first because StopAll clears the member. The callback runs last, when IsShowing is
    // already false, so it may start another run itself.
    std::function<void()> ended = std::move(_animationEnded);
    StopAll();
    if (ended) ended();
  }
}

void IntroCinematicScene::StopAll() {
  _permissionRequests.Reset();
  _introEvent.reset();
  _animationEnded = nullptr;
  Tweens::Kill(this);
  Hide(_parts.arrowAnswers.Get());
  Hide(_parts.arrowBullets.Get());
  Hide(_parts.background.Get());
  Hide(_parts.welcomeImage.Get());
}

void IntroCinematicScene::OnDestroyed() {
  _permissionRequests.Reset();
  _animationEnded = nullptr;
  Tweens::Kill(this);
}

}  // namespace sumfire::gameplay
