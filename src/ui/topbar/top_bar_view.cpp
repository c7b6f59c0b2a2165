/*
 * Builds the bar at the top of the screen and keeps its level and currency texts in step with a
 * TopBarModel. Build creates the objects and stores refs; OnViewReady shows the current values at
 * once and subscribes to the model's events, after which changes are typed in by tweens. A gain in
 * currency also sends coins flying into the coin icon; they are kept in a list and reused after
 * landing. OnViewDestroy stops the tweens before it lets go of the objects.
 */
#include "ui/topbar/top_bar_view.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/topbar/top_bar_model.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::SceneObject;
using engine::ui::Tweens;

namespace {
// Measures of the bar (reference units).
constexpr float ICON = 44;
constexpr float MARGIN = 16;
constexpr float LEVEL_WIDTH = 170;
constexpr float COIN_WIDTH = 200;
constexpr float COIN_HEIGHT = 60;
constexpr int FONT = 28;

// Fills the parent except for a strip of iconSpace on the left: the width shrinks by that amount
// and the shift by half of it keeps the right edge in place. With 44 + 12 = 56, the text of the
// 170-wide level box is 114 wide.
engine::ui::Text& ValueText(SceneObject& parent, const std::string& name, float iconSpace) {
  SceneObject& object = parent.CreateChild(name);
  object.AddComponent<engine::ui::RectTransform>().Stretch({0, 0});
  auto* rect = object.GetComponent<engine::ui::RectTransform>();
  rect->SetSizeDelta({-iconSpace, 0});
  rect->SetAnchoredPosition({iconSpace / 2, 0});
  auto& text = object.AddComponent<engine::ui::Text>(std::string(), FONT, kit::WHITE);
  text.SetRaycastTarget(false);
  return text;
}

SceneObject& IconAt(SceneObject& parent, const std::string& name, const std::string& icon,
                    engine::Color tint) {
  // Centred at 44 / 2 + 6 = 28, so the icon covers 6 to 50 and stays clear of the text that starts
  // at 56.
  SceneObject& object = kit::Element(parent, name, {0, 0.5f}, {ICON / 2 + 6, 0}, {ICON, ICON});
  kit::AddImage(object, kit::Icon(icon), tint).SetRaycastTarget(false);
  return object;
}
}  // namespace

TopBarView& TopBarView::Build(SceneObject& safeArea) {
  SceneObject& bar = safeArea.CreateChild("TopBar");
  // Anchored to both top corners, so the bar takes the full width of the safe area; moving it down
  // by half its height puts its upper edge at the top.
  bar.AddComponent<engine::ui::RectTransform>(engine::Vector2{0, 1}, engine::Vector2{1, 1},
                                              engine::Vector2{0, -HEIGHT / 2},
                                              engine::Vector2{0, HEIGHT});
  kit::AddImage(bar, kit::TOP_BAR);

  SceneObject& level = kit::Element(bar, "LevelProgress", {0, 0.5f}, {MARGIN + LEVEL_WIDTH / 2, 0},
                                    {LEVEL_WIDTH, COIN_HEIGHT});
  IconAt(level, "LevelIcon", "level_progress", kit::GOLD);
  auto& levelText = ValueText(level, "LevelProgressText", ICON + 12);

  SceneObject& coins =
      kit::Element(bar, "Currency", {0.5f, 0.5f}, {40, 0}, {COIN_WIDTH, COIN_HEIGHT});
  kit::AddImage(coins, kit::COIN_COUNTER).SetRaycastTarget(false);
  SceneObject& coinIcon = IconAt(coins, "CoinIcon", "coin", kit::GOLD);
  auto& coinText = ValueText(coins, "CurrencyText", ICON + 12);

  auto& settings = kit::MakeIconButton(bar, "SettingsButton", "settings", {1, 0.5f},
                                       {-MARGIN - kit::ROUND_BUTTON_SIZE.x / 2, 0});

  auto& view = bar.AddComponent<TopBarView>();
  view._levelProgressText = &levelText;
  view._currencyDisplayText = &coinText;
  view._settingsButton = &settings;
  view._coinIcon = &coinIcon;
  return view;
}

// Without a model the texts stay empty and the settings button does nothing.
void TopBarView::OnViewReady() {
  auto model = MVCUtil::GetModel<TopBarModel>(*this);
  _model = model;
  if (!model) return;
  std::weak_ptr<TopBarModel> weak = model;
  _currencyChanged = model->CurrencyAmountChangedEvent().Subscribe([this, weak] {
    auto m = weak.lock();
    if (m) {
      const std::uint64_t now = m->GetCurrentCurrency();
      // Compared with the amount last shown, not with the event's values: from 100 to 150 flies
      // coins for 50. The check also keeps the unsigned subtraction from wrapping around when
      // currency is spent.
      if (now > _shownCurrency) FlyCoins(now - _shownCurrency);
      _shownCurrency = now;
    }
    if (auto* text = _currencyDisplayText.Get(); m && text != nullptr) {
      // Ends the earlier tween on this text first, so that two of them don't write to it at the
      // same time.
      Tweens::Kill(text, true);
      Tweens::Type(*text, m->GetCurrentCurrecyText(), TYPE_DURATION,
                   engine::tween::ScrambleMode::Numerals);
    }
  });
  _levelChanged = model->CurrentLevelChangedEvent().Subscribe([this, weak] {
    auto m = weak.lock();
    if (auto* text = _levelProgressText.Get(); m && text != nullptr) {
      Tweens::Kill(text, true);
      Tweens::Type(*text, m->GetLevelProgressText(), TYPE_DURATION,
                   engine::tween::ScrambleMode::Numerals);
    }
  });
  // Takes the starting balance as already shown, so that only later gains send coins flying.
  _shownCurrency = model->GetCurrentCurrency();
  if (auto* text = _currencyDisplayText.Get()) text->SetText(model->GetCurrentCurrecyText());
  if (auto* text = _levelProgressText.Get()) text->SetText(model->GetLevelProgressText());
  if (auto* button = _settingsButton.Get())
    _settingsClick = button->OnClick().Subscribe([weak] {
      if (auto m = weak.lock()) m->RequestSettingsPopup();
    });
}

// Tweens are stopped before their targets go, since they would otherwise go on writing to
// destroyed texts and rects.
void TopBarView::OnViewDestroy() {
  _currencyChanged.Reset();
  _levelChanged.Reset();
  _settingsClick.Reset();
  if (auto* text = _currencyDisplayText.Get()) Tweens::Kill(text);
  if (auto* text = _levelProgressText.Get()) Tweens::Kill(text);
  for (auto& ref : _flyers) {
    if (auto* flyer = ref.Get()) {
      if (auto* rect = flyer->GetComponent<engine::ui::RectTransform>()) Tweens::Kill(rect);
      flyer->Destroy();
    }
  }
  _flyers.clear();
  _model.reset();
}

// Counts active flyers only; landed ones stay in the list, inactive, until they are reused.
int TopBarView::FlyingCoins() const {
  int flying = 0;
  for (const auto& ref : _flyers)
    if (const auto* flyer = ref.Get(); flyer != nullptr && flyer->ActiveSelf()) ++flying;
  return flying;
}

// Flies coins for a gain, as children of the icon's parent with the icon's own anchor, so the
// icon's position serves directly as their target. Nothing happens if the icon or its parent is
// missing.
void TopBarView::FlyCoins(std::uint64_t gained) {
  SceneObject* icon = _coinIcon.Get();
  SceneObject* holder = icon ? icon->Parent() : nullptr;
  auto* iconRect = icon ? icon->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (holder == nullptr || iconRect == nullptr) return;
  // One coin per COINS_PER_FLYER gained, rounded down, but at least one for a small gain and at
  // most MAX_FLYERS for a large one.
  const int count = static_cast<int>(std::clamp<std::uint64_t>(
      gained / COINS_PER_FLYER, 1, static_cast<std::uint64_t>(MAX_FLYERS)));
  const engine::Vector2 target = iconRect->AnchoredPosition();
  auto& pictures = engine::render::PictureLibrary::Of(*holder);
  for (int i = 0; i < count; ++i) {
    // Reuses a coin that has landed, or makes one more.
    SceneObject* flyer = nullptr;
    // Coins started earlier in this loop are already active, so none is taken twice. If a new gain
    // arrives while others still fly, the list grows.
    for (auto& ref : _flyers)
      if (auto* f = ref.Get(); f != nullptr && !f->ActiveSelf()) flyer = f;
    if (flyer == nullptr) {
      flyer = &kit::Element(*holder, "FlyingCoin", {0, 0.5f}, target, {ICON, ICON});
      flyer->AddComponent<engine::ui::Image>(pictures.Load(kit::COIN_PICTURE))
          .SetRaycastTarget(false);
      _flyers.emplace_back(flyer);
    }
    auto* rect = flyer->GetComponent<engine::ui::RectTransform>();
    Tweens::Kill(rect);
    // From below the bar, fanned out a little, up into the icon.
    const float spread = (static_cast<float>(i) - (count - 1) / 2.0f) * 26.0f;
    rect->SetAnchoredPosition({target.x + spread, target.y - FLY_FROM_BELOW});
    flyer->SetActive(true);
    // The completion handler holds a ref instead of the pointer, so it does nothing if the coin no
    // longer exists.
    engine::ObjectRef<SceneObject> ref(flyer);
    // Each coin waits FLY_STAGGER longer than the one before, so they land one after another.
    // Landing deactivates the coin, which is what frees it for reuse.
    Tweens::AnchorPos(*rect, target, FLY_SECONDS)
        ->SetEase(engine::tween::Ease::InQuad)
        .SetDelay(FLY_STAGGER * static_cast<float>(i))
        .OnComplete([ref] {
          if (auto* landed = ref.Get()) landed->SetActive(false);
        });
  }
}

}  // namespace sumfire
