/*
 * Puts a play mark on a button and tints the mark and the button's picture by whether an ad can be
 * had. Attach creates the mark, makes room for it beside the text and adds the component holding
 * both images. From then on the ad service's change event and a repeating timer both lead to
 * Apply, unless the manual flag is set, in which case the last look stays.
 */
#include "ui/ads/ad_button_visuals.hpp"

#include <algorithm>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "services/ads/ad_provider_service.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::ui {

using services::AdProviderService;
using services::AdProviderState;

namespace {
constexpr float MARK_SIZE = 34;
// Reaches to the mark's centre, which is why Attach adds half of MARK_SIZE to find where the mark
// ends.
constexpr float MARK_INSET = 30;
constexpr float MARK_GAP = 6;  // between the mark and the text
// The ad button's picture draws its own play mark, ending at this share of its width.
constexpr float PICTURE_MARK_END = 62.0f / 256.0f;

// Requested counts as available, so the button does not turn grey while an ad loads. It does while
// one is Showing.
bool AdAvailable(AdProviderState state) {
  return state == AdProviderState::Ready || state == AdProviderState::Requested;
}
}  // namespace

AdButtonVisuals& AdButtonVisuals::Attach(engine::ui::Button& button) {
  engine::SceneObject& mark =
      kit::Element(button.Object(), "AdMark", {0, 0.5f}, {MARK_INSET, 0}, {MARK_SIZE, MARK_SIZE});
  auto& markImage = kit::AddImage(mark, kit::Icon("play"));
  markImage.SetPreserveAspect(true);
  // Keeps the mark from taking touches meant for the button.
  markImage.SetRaycastTarget(false);
  // The text keeps clear of the mark.
  if (auto* label = button.GetComponentInChildren<LocalizedTextDisplay>())
    if (auto* rect = label->GetComponent<engine::ui::RectTransform>()) {
      const auto* own = button.GetComponent<engine::ui::RectTransform>();
      const float width = own != nullptr ? own->Size().x : 0;
      // The further of the two marks decides. At width 256 the drawn one ends at 62, beyond 30 +
      // 17 = 47; at width 100 it ends near 24, so 47 is used, as it is when the button has no
      // rect.
      const float markEnd = std::max(MARK_INSET + MARK_SIZE / 2, width * PICTURE_MARK_END);
      // The text already keeps BUTTON_TEXT_MARGIN free, so only the extra space is taken.
      const float room = markEnd + MARK_GAP - kit::BUTTON_TEXT_MARGIN;
      // Moving by half the room and narrowing by all of it leaves the right edge in place when the
      // pivot is centred: for room 20, the left edge moves 20 and the right edge 0.
      rect->SetAnchoredPosition(rect->AnchoredPosition() + engine::Vector2{room / 2, 0});
      rect->SetSizeDelta(rect->SizeDelta() - engine::Vector2{room, 0});
    }
  // Null when the target graphic is not an Image; then only the mark is tinted.
  auto* line = dynamic_cast<engine::ui::Image*>(button.TargetGraphic());
  return button.Object().AddComponent<AdButtonVisuals>(&markImage, line);
}

AdButtonVisuals::AdButtonVisuals(engine::ui::Image* adWatchImage, engine::ui::Image* lineImage)
    : _adWatchImage(adWatchImage), _lineImage(lineImage) {}

// The subscription, timer and flags are not copied; they start at their defaults and are set up by
// the copy's own OnCreated.
AdButtonVisuals::AdButtonVisuals(const AdButtonVisuals& other)
    : Behaviour(other),
      _activeColor(other._activeColor),
      _inactiveColor(other._inactiveColor),
      _adWatchImage(other._adWatchImage),
      _lineImage(other._lineImage) {}

void AdButtonVisuals::OnCreated() {
  // Colours the button at once instead of at the first state change or timer tick.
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

// Leaving manual control looks up the service's state immediately; entering it keeps the present
// colours.
void AdButtonVisuals::SetToMangualControl(bool manualControl) {
  _manualControl = manualControl;
  if (!manualControl) Refresh();
}

// Also takes manual control, so the look holds until SetToMangualControl(false).
void AdButtonVisuals::SetAdAvailableVisuals(bool active) {
  _manualControl = true;
  Apply(active);
}

void AdButtonVisuals::Refresh() {
  if (_manualControl) return;
  Apply(AdAvailable(AdProviderService::Instance().State()));
}

// Either image may be absent or already gone, so each is fetched and tested separately;
// _looksActive is recorded regardless.
void AdButtonVisuals::Apply(bool active) {
  _looksActive = active;
  const engine::Color color = active ? _activeColor : _inactiveColor;
  if (auto* image = _lineImage.Get()) image->SetColor(color);
  if (auto* image = _adWatchImage.Get()) image->SetColor(color);
}

}  // namespace sumfire::ui
