/*
 * Carries a duel's score to an animated bar. The model subscribes to its linked manager and raises
 * the score again as a share from 0 to 1, and it announces separately when the link itself
 * changes. The view answers a link by growing the bar in two chained tweens, and answers progress
 * by sliding the bar's value and pulsing the indicator. While the bar grows, progress events are
 * ignored, and the current value is read from the model at the end instead. One slider tween and
 * one indicator tween are stored at a time, so that a newer animation can stop the older one.
 */
#include "versus/duel/vs_progress.hpp"

#include <utility>

#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/kit/ui_kit.hpp"
#include "versus/duel/hit_versus_gameplay_manager.hpp"

namespace sumfire {

using engine::ui::Tweens;

// --- VsProgressModel ------------------------------------------------------------------------

VsProgressModel::VsProgressModel(const std::shared_ptr<HitVersusGameplayManager>& manager) {
  LinkToVersusGameplayManager(manager);
}

float VsProgressModel::Progress() const {
  auto manager = _manager.lock();
  return manager ? manager->GameProgressNormalized() : 0.5f;
}

engine::Color VsProgressModel::User1Color() const {
  return HasHitVersusGameplayManager() ? HitVersusGameplayManager::User1Color
                                       : engine::Color::White();
}

engine::Color VsProgressModel::User2Color() const {
  return HasHitVersusGameplayManager() ? HitVersusGameplayManager::User2Color
                                       : engine::Color::Black();
}

bool VsProgressModel::HasHitVersusGameplayManager() const {
  return !_manager.expired();
}

engine::Color VsProgressModel::GetColorForUser(const std::string& userTag) const {
  auto manager = _manager.lock();
  return manager ? manager->GetColorForUserTag(userTag) : engine::Color::White();
}

// Raises no event: the callers decide whether the change is worth announcing.
void VsProgressModel::Unlink() {
  _progressSubscription.Reset();
  _manager.reset();
  _managerRaw = nullptr;
}

void VsProgressModel::LinkToVersusGameplayManager(
    const std::shared_ptr<HitVersusGameplayManager>& manager) {
  if (IsDestroyed()) return;
  // The raw pointer serves for comparison and is never dereferenced. An expired manager counts as
  // none, because a new one could be allocated at the same address and would pass for the old
  // link.
  const HitVersusGameplayManager* previous = _manager.expired() ? nullptr : _managerRaw;
  Unlink();
  if (manager) {
    _manager = manager;
    _managerRaw = manager.get();
    _progressSubscription = manager->ProgressChangedEvent().Subscribe(
        engine::Lifetime::Of(WeakSelf()), [this](int, int, const std::string& hitter) {
          if (!IsDestroyed()) _progressChangedEvent.Raise(Progress(), hitter);
        });
  }
  // Raised last, so that handlers asking for colours or progress already get the new manager's.
  // Linking the same live manager again renews the subscription but raises nothing.
  if (previous != manager.get()) _linkChangedEvent.Raise(manager != nullptr);
}

void VsProgressModel::EmptyGameplayManagerLink() {
  // Tests the raw pointer rather than the weak one, so a link whose manager has already died is
  // still cleared and announced.
  if (_managerRaw == nullptr) return;
  Unlink();
  _linkChangedEvent.Raise(false);
}

// --- VsProgressView -------------------------------------------------------------------------

engine::Color VsProgressView::GetColorForUser(const std::string& userTag) const {
  auto model = _model.lock();
  return model ? model->GetColorForUser(userTag) : engine::Color::White();
}

void VsProgressView::OnCreated() {
  MonoBaseView::OnCreated();
  ShowUnlinked();
}

void VsProgressView::OnViewReady() {
  auto model = MVCUtil::GetModel<VsProgressModel>(*this);
  if (!model) return;
  _model = model;
  const engine::Lifetime life = engine::Lifetime::Of(*this);
  _progressChanged = model->ProgressChangedEvent().Subscribe(
      life, [this](float progress, const std::string& tag) { OnProgressChanged(progress, tag); });
  _linkChanged = model->ChangedHitVersusGameplayManagerLinkEvent().Subscribe(
      life, [this](bool linked) { ShowLinkState(linked); });
  // The subscriptions report later changes alone; a manager linked before the view was ready has
  // to be shown from here.
  ShowLinkState(model->HasHitVersusGameplayManager());
}

void VsProgressView::OnViewDestroy() {
  _progressChanged.Reset();
  _linkChanged.Reset();
  StopSliderTweens();
  _model.reset();
}

void VsProgressView::ShowLinkState(bool linked) {
  if (linked) {
    ShowLinked();
  } else {
    ShowUnlinked();
  }
}

void VsProgressView::StopSliderTweens() {
  if (_sliderTween) _sliderTween->Kill();
  _sliderTween.reset();
}

void VsProgressView::StopIndicatorTweens() {
  if (_indicatorTween) _indicatorTween->Kill();
  _indicatorTween.reset();
}

void VsProgressView::ShowUnlinked() {
  StopSliderTweens();
  StopIndicatorTweens();
  _settingUpDisplay = false;
  // The bar is hidden by a zero scale, which ShowLinked grows back from.
  if (auto* slider = HitProgressSlider.Get())
    slider->Object().GetTransform().SetLocalScale({0, 0, 0});
  if (auto* indicator = LineProgressIndicator.Get())
    _indicatorTween = Tweens::Fade(*indicator, 0.0f, 0.001f);
}

void VsProgressView::ShowLinked() {
  StopSliderTweens();
  StopIndicatorTweens();
  auto* slider = HitProgressSlider.Get();
  if (slider == nullptr) return;
  // Growing takes 0.25 + 0.4 seconds. Hits in that time must not start a slider move, since that
  // would kill the growth tween kept in the same field and its next stage would not follow.
  _settingUpDisplay = true;
  auto model = _model.lock();
  if (auto* image = User1ProgressColorImage.Get())
    image->SetColor(model ? model->User1Color() : engine::Color::White());
  if (auto* image = User2ProgressColorImage.Get())
    image->SetColor(model ? model->User2Color() : engine::Color::Black());
  slider->SetValue(0.0f);
  engine::SceneObject& object = slider->Object();
  // A height of 0.01 lets the first stage show as a thin line widening; the second stage then
  // opens it to full height.
  object.GetTransform().SetLocalScale({0.0f, 0.01f, 0.0f});
  std::weak_ptr<engine::Behaviour> weak = weak_from_this();
  // The weak pointer is locked before IsDestroyed is asked, because this may no longer exist when
  // a tween completes.
  auto alive = [weak, this] {
    auto self = weak.lock();
    return self && !IsDestroyed();
  };
  engine::ObjectRef<engine::SceneObject> sliderObject(object);
  _sliderTween = Tweens::ScaleX(object, 1.0f, GROW_X_SECONDS);
  _sliderTween->OnComplete([this, alive, sliderObject] {
    engine::SceneObject* grown = sliderObject.Get();
    if (!alive() || grown == nullptr) return;
    // Storing the second stage in the same field lets StopSliderTweens reach whichever stage is
    // running.
    _sliderTween = Tweens::ScaleY(*grown, 1.0f, GROW_Y_SECONDS);
    _sliderTween->OnComplete([this, alive] {
      if (!alive()) return;
      // Cleared before the event, so that handlers see the setup as finished and new hits move the
      // bar.
      _settingUpDisplay = false;
      _readyEvent.Raise();
      // A ready handler may have destroyed the view, so it is checked again before its members are
      // used.
      if (!alive()) return;
      auto current = _model.lock();
      // Moves from the 0 set at the start to the score as it is now, which takes in the hits
      // ignored during growth: a duel at 6 of 10 fills to 0.6.
      MoveSlider(current ? current->Progress() : 0.5f, FIRST_MOVE_SECONDS, [this, alive] {
        if (alive()) Pulse(ReadyPulseColor);
      });
    });
  });
}

// Replaces any running slider tween, so that two never drive the bar together. Without a slider it
// returns at once and does not run the follow-up.
void VsProgressView::MoveSlider(float to, float seconds, std::function<void()> then) {
  auto* slider = HitProgressSlider.Get();
  if (slider == nullptr) return;
  if (_sliderTween) _sliderTween->Kill();
  _sliderTween = Tweens::Value(*slider, to, seconds);
  if (then) _sliderTween->OnComplete(std::move(then));
}

void VsProgressView::OnProgressChanged(float progress, const std::string& userTag) {
  if (_settingUpDisplay) return;
  MoveSlider(progress, MOVE_SECONDS, nullptr);
  Pulse(GetColorForUser(userTag));
}

void VsProgressView::Pulse(engine::Color color) {
  auto* indicator = LineProgressIndicator.Get();
  if (indicator == nullptr) return;
  // The earlier tween is brought to its end rather than left running, so two pulses do not write
  // the colour at once.
  if (_indicatorTween) _indicatorTween->Complete();
  auto sequence = engine::tween::MakeSequence();
  // Colour in, then fade out; both steps are played through the sequence only.
  engine::ObjectRef<engine::ui::Image> ref(indicator);
  sequence->Append(engine::tween::To<engine::Color>(
      [ref] { return ref ? ref->GetColor() : engine::Color::Clear(); },
      [ref](const engine::Color& c) {
        if (auto* image = ref.Get()) image->SetColor(c);
      },
      color, PULSE_IN_SECONDS));
  sequence->Append(engine::tween::To<float>([ref] { return ref ? ref->GetColor().a : 0.0f; },
                                            [ref](const float& a) {
                                              if (auto* image = ref.Get()) {
                                                // The colour is read afresh and just its alpha
                                                // replaced, so the fade keeps the hue that the first
                                                // step reached.
                                                engine::Color c = image->GetColor();
                                                c.a = a;
                                                image->SetColor(c);
                                              }
                                            },
                                            0.0f, PULSE_OUT_SECONDS));
  sequence->SetTarget(indicator).SetAliveCheck([ref] { return static_cast<bool>(ref); });
  Tweens::Runner(engine::Application::Of(*this)).Play(sequence);
  _indicatorTween = sequence;
}

// --- the bar -------------------------------------------------------------------------------

VsProgressView& BuildVsProgressBar(engine::SceneObject& parent, engine::Vector2 position,
                                   engine::Vector2 size) {
  namespace kit = ui::kit;
  using engine::Vector2;
  engine::SceneObject& bar = kit::Element(parent, "VsProgress", {0, 0.5f}, position, size);
  // The quarter turn brings the bar's left end to the bottom, so a fill growing from the left
  // grows upwards on screen.
  bar.GetTransform().SetLocalEulerAngles({0, 0, 90});
  // The track is an image on the bar itself and the fill is its child, so user 2's colour shows
  // wherever user 1's fill does not reach.
  auto& user2 = kit::AddImage(bar, "UI/Kit/slider_track");
  engine::SceneObject& fill = bar.CreateChild("Fill");
  auto& fillRect = fill.AddComponent<engine::ui::RectTransform>(
      Vector2{0, 0}, Vector2{0.5f, 1}, Vector2{}, Vector2{}, Vector2{0, 0.5f});
  auto& user1 = kit::AddImage(fill, "UI/Kit/slider_fill");
  engine::SceneObject& indicator =
      kit::Element(bar, "Indicator", {0.5f, 0.5f}, {}, {size.x + 24, size.y + 24});
  // Starts fully transparent and becomes visible through a pulse.
  auto& flash = kit::AddImage(indicator, "", engine::Color{1, 1, 1, 0});
  flash.SetRaycastTarget(false);
  auto& slider = bar.AddComponent<engine::ui::Slider>();
  slider.SetFillRect(&fillRect);
  auto& view = bar.AddComponent<VsProgressView>();
  view.HitProgressSlider = slider;
  view.LineProgressIndicator = flash;
  view.User1ProgressColorImage = user1;
  view.User2ProgressColorImage = user2;
  return view;
}

}  // namespace sumfire
