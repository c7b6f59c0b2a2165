#pragma once
// The online service button: the platform's icon, a badge dot coloured by the sign-in state,
// and a pressable area that uses the model.

#include <memory>
#include <optional>

#include "data/assets/game_assets.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mono_base_view.hpp"

namespace sumfire::engine {
class SceneObject;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace sumfire::engine

namespace sumfire {

class PlatformButtonModel;

class PlatformButtonView : public MonoBaseView {
 public:
  struct Setup {
    engine::ObjectRef<engine::ui::Image> activatedBadgeImage;
    engine::ObjectRef<engine::ui::Image> platformIcon;
    engine::ObjectRef<engine::ui::Button> pressableArea;
    engine::Color activeColor = engine::Color::White();
    engine::Color inactiveColor = engine::Color::White();
  };

  // A round button at a point of its parent, ready to be linked to a platform button model.
  static PlatformButtonView& Build(engine::SceneObject& parent, engine::Vector2 anchor,
                                   engine::Vector2 position, float size = 88);
  // The same button filling a holder (the main menu's button place).
  static PlatformButtonView& BuildIn(engine::SceneObject& holder);

  PlatformButtonView() = default;
  explicit PlatformButtonView(Setup setup) : _setup(std::move(setup)) {}
  PlatformButtonView(const PlatformButtonView& other) : MonoBaseView(other), _setup(other._setup) {}

  engine::ui::Button* PressableArea() const { return _setup.pressableArea.Get(); }
  engine::ui::Image* BadgeImage() const { return _setup.activatedBadgeImage.Get(); }
  engine::ui::Image* PlatformIcon() const { return _setup.platformIcon.Get(); }
  const std::optional<DataAssets::PlatformAssetsData>& PlatformDataAsset() const {
    return _platformDataAsset;
  }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void ShowBadgeState(bool active);

  Setup _setup;
  std::optional<DataAssets::PlatformAssetsData> _platformDataAsset;
  std::weak_ptr<PlatformButtonModel> _model;
  engine::Subscription _click;
  engine::Subscription _badgeState;
};

}  // namespace sumfire
