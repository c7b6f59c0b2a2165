/*
 * Builds the canvas for ads and runs its two components: one shows a blocker while an ad is
 * requested or showing, the other draws house ads. Both subscribe when created and then catch up
 * with the current state, since the events report only what happens later. HouseAdScreen builds a
 * panel when a show starts, refreshes its countdown and close button on every update, and removes
 * it when that show ends. It holds the show weakly, so the screen does not prolong the show's
 * life.
 */
#include "ui/ads/ad_screens.hpp"

#include <string>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"
#include "localization/localization_system.hpp"
#include "services/ads/ad_provider_service.hpp"
#include "services/ads/house_ad_network.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::ui {

using engine::SceneObject;
using engine::ui::Tweens;
using services::AdProviderState;
using services::HouseAdNetwork;
using services::HouseAdShow;

namespace {

// The house ads: a picture of the game's art with a tip or a line about the game.
struct Card {
  const char* picture;
  // A localization key handed to KeyLabel, not the text itself.
  const char* key;
};
// Must have exactly CARD_COUNT entries: more do not compile, and fewer leave null pointers at the
// end that Build would pass on.
constexpr Card CARDS[HouseAdNetwork::CARD_COUNT] = {
    {"Sprites/Ads/house_ad_times", "house_ad_tip_times"},
    {"Sprites/Ads/house_ad_ships", "house_ad_card_ships"},
    {"Sprites/Ads/house_ad_add", "house_ad_tip_add"},
    {"Sprites/Ads/house_ad_times", "house_ad_tip_fives"},
    {"Sprites/Ads/house_ad_ships", "house_ad_card_versus"},
    {"Sprites/Ads/house_ad_add", "house_ad_tip_nines"},
};

// Partly transparent, so the game stays visible behind the loading text; the ad background below
// is opaque.
constexpr engine::Color BLOCKER{0.02f, 0.03f, 0.09f, 0.55f};
constexpr engine::Color AD_BACKGROUND{0.043f, 0.063f, 0.188f, 1};

}  // namespace

// --- AdProviderLoadingScreen ------------------------------------------------------------

bool AdProviderLoadingScreen::IsBlocking() const {
  // Reads the blocker's own active flag rather than the service, so it reports what Apply last
  // set. A blocker that is gone counts as not blocking.
  SceneObject* blocker = _blockerView.Get();
  return blocker != nullptr && blocker->ActiveSelf();
}

void AdProviderLoadingScreen::OnCreated() {
  auto& service = services::AdProviderService::Instance();
  _stateChanged = service.AdProviderStateChangedEvent().Subscribe(
      engine::Lifetime::Of(*this), [this](AdProviderState state) { Apply(state); });
  // Without this, a screen created in the middle of a request would stay unblocked until the next
  // state change.
  Apply(service.State());
}

// States other than these two hide the blocker, which includes Ready: a loaded ad does not hold up
// the player.
void AdProviderLoadingScreen::Apply(AdProviderState state) {
  if (SceneObject* blocker = _blockerView.Get())
    blocker->SetActive(state == AdProviderState::Requested || state == AdProviderState::Showing);
}

void AdProviderLoadingScreen::OnDestroyed() {
  _stateChanged.Reset();
}

// --- HouseAdScreen ----------------------------------------------------------------------

void HouseAdScreen::OnCreated() {
  HouseAdNetwork& network = HouseAdNetwork::Instance();
  const engine::Lifetime life = engine::Lifetime::Of(*this);
  _started = network.ShowStartedEvent().Subscribe(
      life, [this](const std::shared_ptr<HouseAdShow>& show) { Build(show); });
  _ended =
      network.ShowEndedEvent().Subscribe(life, [this](const std::shared_ptr<HouseAdShow>& show) {
        // Compares with the show on display, so a late end of an earlier show does not take down
        // the panel of a newer one.
        if (show == _show.lock()) Remove();
      });
  // A show may already be running when this screen is created; its start event will not come
  // again.
  if (network.CurrentShow()) Build(network.CurrentShow());
}

void HouseAdScreen::Build(const std::shared_ptr<HouseAdShow>& show) {
  // Clears any earlier panel, so two starts in a row do not stack. A null show therefore just
  // empties the screen.
  Remove();
  if (!show) return;
  // Has to follow Remove, which resets _show.
  _show = show;
  auto& loc = localization::Localization::Instance();
  SceneObject& panel = kit::Stretched(Object(), "HouseAd");
  kit::AddImage(panel, "", AD_BACKGROUND);  // takes every touch below the ad
  // The remainder keeps the index inside the table: with six cards, index 7 picks entry 1, the
  // ships card.
  const Card& card = CARDS[show->CardIndex() % HouseAdNetwork::CARD_COUNT];
  // Laid out for the tall window; shrinks on a low one.
  SceneObject& column = kit::FitColumn(panel, "Column", {480, kit::REFERENCE.y});

  kit::KeyLabel(kit::Element(column, "AdLabel", {0.5f, 1}, {0, -60}, {300, 36}), "Label",
                "house_ad_label", kit::BODY_FONT, kit::MIST);
  SceneObject& picture = kit::Element(column, "Picture", {0.5f, 0.5f}, {0, 120}, {300, 300});
  auto& image = kit::AddImage(picture, card.picture);
  image.SetPreserveAspect(true);
  // The picture and the countdown are only for looking at, so they are left out of touch handling.
  image.SetRaycastTarget(false);
  // A slow float of the card's picture.
  Tweens::Scale(picture, 1.06f, 1.2f)->SetLoops(-1, engine::tween::LoopType::Yoyo);

  SceneObject& message = kit::Element(column, "Message", {0.5f, 0.5f}, {0, -110}, {440, 130});
  auto& text = kit::KeyLabel(message, "MessageText", card.key, kit::TITLE_FONT, kit::CREAM);
  if (auto* t = text.TextComponent()) t->SetWrap(true);
  // The reward line is added only for rewarded shows; other shows leave that space empty.
  if (show->IsRewarded())
    if (auto* hint = kit::KeyLabel(kit::Element(column, "Hint", {0.5f, 0.5f}, {0, -215}, {440, 60}),
                                   "HintText", "house_ad_reward_hint", kit::BODY_FONT, kit::GOLD)
                         .TextComponent())
      hint->SetWrap(true);

  SceneObject& countdown = kit::Element(column, "Countdown", {0.5f, 0}, {0, 200}, {200, 60});
  auto& countdownText = countdown.AddComponent<engine::ui::Text>("", kit::TITLE_FONT, kit::WHITE);
  countdownText.SetBold(true);
  countdownText.SetRaycastTarget(false);

  auto& close = kit::MakeButton(column, "CloseAdButton", kit::ButtonKind::Neutral,
                                loc.Localize("close"), kit::BUTTON_FONT, {220, 68});
  if (auto* rect = close.Object().GetComponent<engine::ui::RectTransform>()) {
    rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    rect->SetAnchoredPosition({0, 110});
  }
  // The click only asks the network to close. The panel comes down through the ended event, so the
  // network stays in charge of when a show is over. The handler captures nothing and so does not
  // depend on this screen.
  _closeClick = close.OnClick().Subscribe([] { HouseAdNetwork::Instance().Close(); });

  _panel = &panel;
  _closeButton = &close;
  _countdown = &countdownText;
  // Forces the next Refresh to write the text. If the last show had stopped at the same number as
  // this one starts with, the new label would otherwise stay blank.
  _shownSeconds = -1;
  // Sets the countdown and the close button's visibility right away instead of leaving them at
  // their built state until the next update.
  Refresh();
}

void HouseAdScreen::Refresh() {
  auto show = _show.lock();
  if (!show || !_panel) return;
  // Read once, so the countdown and the close button are judged at the same moment.
  const double now = HouseAdNetwork::Instance().Now();
  const int seconds = show->CountdownSeconds(now);
  // Refresh runs on each update, but the text is localized and set only when the whole second
  // changes, such as from 5 to 4.
  if (seconds != _shownSeconds) {
    _shownSeconds = seconds;
    if (auto* text = _countdown.Get())
      text->SetText(localization::Localization::Instance()
                        .LocalizeFormat("house_ad_countdown",
                                        {localization::Localization::Instance().Localize(seconds)})
                        .GetTranslation());
  }
  // Outside the check above because CanClose takes the exact time and need not change together
  // with the displayed second.
  if (auto* close = _closeButton.Get()) close->Object().SetActive(show->CanClose(now));
}

void HouseAdScreen::OnUpdate(float deltaSeconds) {
  (void)deltaSeconds;
  Refresh();
}

// Can be called with nothing on display, as Build does for a first show; then it only clears
// references. The click subscription ends before its button is destroyed.
void HouseAdScreen::Remove() {
  _closeClick.Reset();
  if (SceneObject* panel = _panel.Get()) {
    Tweens::KillObject(*panel);
    panel->Destroy();
  }
  _panel = {};
  _closeButton = {};
  _countdown = {};
  _show.reset();
}

void HouseAdScreen::OnDestroyed() {
  _started.Reset();
  _ended.Reset();
  _closeClick.Reset();
}

// The services are attached before the components are added, because those components ask both
// services for their current state as they are created.
SceneObject& BuildAdCanvas(engine::Scene& scene, int sortOrder) {
  // The ads run on the application of the scene that shows them.
  services::AdProviderService::Instance().AttachTo(scene.App());
  HouseAdNetwork::Instance().AttachTo(scene.App());
  SceneObject& canvas = scene.CreateObject("AdCanvas");
  kit::MakeCanvas(canvas, sortOrder);
  SceneObject& blocker = kit::Stretched(canvas, "AdBlocker");
  kit::AddImage(blocker, "", BLOCKER);
  kit::KeyLabel(kit::Element(blocker, "Loading", {0.5f, 0.5f}, {0, 0}, {400, 60}), "LoadingText",
                "ad_loading", kit::TITLE_FONT, kit::WHITE);
  // Starts hidden; AdProviderLoadingScreen then sets it from the service's state.
  blocker.SetActive(false);
  canvas.AddComponent<AdProviderLoadingScreen>(&blocker);
  canvas.AddComponent<HouseAdScreen>();
  return canvas;
}

}  // namespace sumfire::ui
