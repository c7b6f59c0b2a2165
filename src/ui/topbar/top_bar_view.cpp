#include "ui/topbar/top_bar_view.hpp"

#include "engine/core/scene_object.hpp"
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

void IconAt(SceneObject& parent, const std::string& name, const std::string& icon,
            engine::Color tint) {
  SceneObject& object = kit::Element(parent, name, {0, 0.5f}, {ICON / 2 + 6, 0}, {ICON, ICON});
  kit::AddImage(object, kit::Icon(icon), tint).SetRaycastTarget(false);
}
}  // namespace

TopBarView& TopBarView::Build(SceneObject& safeArea) {
  SceneObject& bar = safeArea.CreateChild("TopBar");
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
  IconAt(coins, "CoinIcon", "coin", kit::GOLD);
  auto& coinText = ValueText(coins, "CurrencyText", ICON + 12);

  auto& settings = kit::MakeIconButton(bar, "SettingsButton", "settings", {1, 0.5f},
                                       {-MARGIN - kit::ROUND_BUTTON_SIZE.x / 2, 0});

  auto& view = bar.AddComponent<TopBarView>();
  view._levelProgressText = &levelText;
  view._currencyDisplayText = &coinText;
  view._settingsButton = &settings;
  return view;
}

void TopBarView::OnViewReady() {
  auto model = MVCUtil::GetModel<TopBarModel>(*this);
  _model = model;
  if (!model) return;
  std::weak_ptr<TopBarModel> weak = model;
  _currencyChanged = model->CurrencyAmountChangedEvent().Subscribe([this, weak] {
    auto m = weak.lock();
    if (auto* text = _currencyDisplayText.Get(); m && text != nullptr) {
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
  if (auto* text = _currencyDisplayText.Get()) text->SetText(model->GetCurrentCurrecyText());
  if (auto* text = _levelProgressText.Get()) text->SetText(model->GetLevelProgressText());
  if (auto* button = _settingsButton.Get())
    _settingsClick = button->OnClick().Subscribe([weak] {
      if (auto m = weak.lock()) m->RequestSettingsPopup();
    });
}

void TopBarView::OnViewDestroy() {
  _currencyChanged.Reset();
  _levelChanged.Reset();
  _settingsClick.Reset();
  if (auto* text = _currencyDisplayText.Get()) Tweens::Kill(text);
  if (auto* text = _levelProgressText.Get()) Tweens::Kill(text);
  _model.reset();
}

}  // namespace sumfire
