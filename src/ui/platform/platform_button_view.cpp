/*
 * Builds the round service button and, once it is linked, ties it to its model. Build and BuildIn
 * create the parts and hand them over in a Setup; OnViewReady then routes presses to the model's
 * Use, colours the badge from the sign-in state and loads the icon that the asset table holds for
 * the platform. Parts are checked before use, so a missing one only loses its own share of the
 * display.
 */
#include "ui/platform/platform_button_view.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/platform/platform_button_model.hpp"

namespace sumfire {

namespace kit = ui::kit;

PlatformButtonView& PlatformButtonView::Build(engine::SceneObject& parent, engine::Vector2 anchor,
                                              engine::Vector2 position, float size) {
  auto& button =
      kit::MakeIconButton(parent, "PlatformButton", "profile", anchor, position, {size, size});
  engine::SceneObject& object = button.Object();
  // The round button's glyph shows the platform's icon.
  engine::SceneObject* glyph = object.FindChild("PlatformButtonIcon");
  auto* icon = glyph ? glyph->GetComponent<engine::ui::Image>() : nullptr;
  if (icon) icon->SetPreserveAspect(true);
  // Anchored to the top right corner and pulled inwards by 14% of the size: at 88 the offset is
  // about -12.3 on both axes and the badge about 22.9 wide.
  engine::SceneObject& badgeHolder = kit::Element(
      object, "ActiveBadge", {1, 1}, {-size * 0.14f, -size * 0.14f}, {size * 0.26f, size * 0.26f});
  auto& badge = kit::AddImage(badgeHolder, kit::Icon("check"));
  badge.SetRaycastTarget(false);
  Setup setup;
  setup.activatedBadgeImage = &badge;
  setup.platformIcon = icon;
  setup.pressableArea = &button;
  setup.activeColor = engine::Color{0.35f, 0.85f, 0.45f, 1};
  setup.inactiveColor = kit::MIST;
  return object.AddComponent<PlatformButtonView>(setup);
}

PlatformButtonView& PlatformButtonView::BuildIn(engine::SceneObject& holder) {
  float size = 88;
  if (auto* rect = holder.GetComponent<engine::ui::RectTransform>()) {
    const engine::Vector2 area = rect->SizeDelta();
    // The shorter side keeps the button inside its holder: 120 by 90 gives 90. If either side is
    // zero or less, the default 88 stays.
    if (area.x > 0 && area.y > 0) size = std::min(area.x, area.y);
  }
  return Build(holder, {0.5f, 0.5f}, {0, 0}, size);
}

void PlatformButtonView::OnViewReady() {
  auto model = MVCUtil::GetModel<PlatformButtonModel>(*this);
  _model = model;
  if (!model) return;
  if (auto* badge = _setup.activatedBadgeImage.Get())
    badge->Object().SetActive(model->UsesActiveBadge());
  if (auto* area = _setup.pressableArea.Get()) {
    // The handler holds the model weakly, so a press after the model is gone or destroyed does
    // nothing.
    std::weak_ptr<PlatformButtonModel> weak = model;
    _click = area->OnClick().Subscribe([weak] {
      if (auto m = weak.lock(); m && !m->IsDestroyed()) m->Use();
    });
  }
  // Paints the current state first, as the subscription below only brings later ones.
  ShowBadgeState(model->ActiveBadgeState());
  _badgeState = model->ActiveBadgeStateSetEvent().Subscribe(
      engine::Lifetime::Of(*this), [this](bool active) { ShowBadgeState(active); });
  DataAssets::PlatformAssetsData entry;
  // A table that throws costs only the icon: the warning is logged and the entry stays unset.
  try {
    const auto table = DataAssets::PlatformAssets::Instance();
    if (table && table->TryGetAsset(model->PlatformID(), entry)) _platformDataAsset = entry;
  } catch (const std::exception& error) {
    engine::Log::Warning(error.what());
  }
  if (auto* icon = _setup.platformIcon.Get()) {
    if (_platformDataAsset && !_platformDataAsset->PlatformIcon.IsEmpty())
      icon->SetPicture(
          engine::render::PictureLibrary::Of(Object()).Load(_platformDataAsset->PlatformIcon.Path));
    // No entry hides the icon, while an entry with an empty path keeps the glyph the button was
    // built with.
    icon->Object().SetActive(_platformDataAsset.has_value());
  }
}

void PlatformButtonView::ShowBadgeState(bool active) {
  if (auto* badge = _setup.activatedBadgeImage.Get())
    badge->SetColor(active ? _setup.activeColor : _setup.inactiveColor);
}

void PlatformButtonView::OnViewDestroy() {
  _click.Reset();
  _badgeState.Reset();
}

}  // namespace sumfire
