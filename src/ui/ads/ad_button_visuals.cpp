#include "ui/ads/ad_button_visuals.hpp"

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "services/ads/ad_provider_service.hpp"
#include "ui/kit/ui_kit.hpp"

namespace sumfire::ui {

using services::AdProviderService;
using services::AdProviderState;

namespace {
constexpr float MARK_SIZE = 34;
constexpr float MARK_INSET = 30;

bool AdAvailable(AdProviderState state) {
  return state == AdProviderState::Ready || state == AdProviderState::Requested;
}
}  // namespace

AdButtonVisuals& AdButtonVisuals::Attach(engine::ui::Button& button) {
  engine::SceneObject& mark =
      kit::Element(button.Object(), "AdMark", {0, 0.5f}, {MARK_INSET, 0}, {MARK_SIZE, MARK_SIZE});
  auto& markImage = kit::AddImage(mark, kit::Icon("play"));
  markImage.SetPreserveAspect(true);
  markImage.SetRaycastTarget(false);
  auto* line = dynamic_cast<engine::ui::Image*>(button.TargetGraphic());
  return button.Object().AddComponent<AdButtonVisuals>(&markImage, line);
}

AdButtonVisuals::AdButtonVisuals(engine::ui::Image* adWatchImage, engine::ui::Image* lineImage)
    : _adWatchImage(adWatchImage), _lineImage(lineImage) {}

AdButtonVisuals::AdButtonVisuals(const AdButtonVisuals& other)
    : Behaviour(other),
      _activeColor(other._activeColor),
      _inactiveColor(other._inactiveColor),
      _adWatchImage(other._adWatchImage),
      _lineImage(other._lineImage) {}

void AdButtonVisuals::OnCreated() {
  SetToMangualControl(false);
  _stateChanged = AdProviderService::Instance().AdProviderStateChangedEvent().Subscribe(
      engine::Lifetime::Of(*this), [this](AdProviderState state) {
        if (!_manualControl) Apply(AdAvailable(state));
      });
  _refresh = engine::Application::Of(Object()).CallRepeating(
      REFRESH_SECONDS, REFRESH_SECONDS, [this] { Refresh(); }, engine::Lifetime::Of(*this));
}

void AdButtonVisuals::OnDestroyed() {
  _stateChanged.Reset();
  _refresh.Cancel();
}

void AdButtonVisuals::SetToMangualControl(bool manualControl) {
  _manualControl = manualControl;
  if (!manualControl) Refresh();
}

void AdButtonVisuals::SetAdAvailableVisuals(bool active) {
  _manualControl = true;
  Apply(active);
}

void AdButtonVisuals::Refresh() {
  if (_manualControl) return;
  Apply(AdAvailable(AdProviderService::Instance().State()));
}

void AdButtonVisuals::Apply(bool active) {
  _looksActive = active;
  const engine::Color color = active ? _activeColor : _inactiveColor;
  if (auto* image = _lineImage.Get()) image->SetColor(color);
  if (auto* image = _adWatchImage.Get()) image->SetColor(color);
}

}  // namespace sumfire::ui
