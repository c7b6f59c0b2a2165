#pragma once
// The top bar's view: level progress, currency and the settings button. Changes are typed in
// over 0.5 s, scrambling with numerals.

#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/mono_base_view.hpp"

namespace sumfire::engine {
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace sumfire::engine

namespace sumfire {

class TopBarModel;

class TopBarView : public MonoBaseView {
 public:
  static constexpr float TYPE_DURATION = 0.5f;
  static constexpr float HEIGHT = 96;
  // Builds the bar along the top of the canvas (inside `safeArea`) and gives its view.
  static TopBarView& Build(engine::SceneObject& safeArea);

  TopBarView() = default;
  TopBarView(const TopBarView& other) : MonoBaseView(other) {}

  engine::ui::Text* LevelProgressText() const { return _levelProgressText.Get(); }
  engine::ui::Text* CurrencyDisplayText() const { return _currencyDisplayText.Get(); }
  engine::ui::Button* SettingsButton() const { return _settingsButton.Get(); }
  std::shared_ptr<TopBarModel> Model() const { return _model.lock(); }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  engine::ObjectRef<engine::ui::Text> _levelProgressText;
  engine::ObjectRef<engine::ui::Text> _currencyDisplayText;
  engine::ObjectRef<engine::ui::Button> _settingsButton;
  std::weak_ptr<TopBarModel> _model;
  engine::Subscription _currencyChanged, _levelChanged, _settingsClick;
};

}  // namespace sumfire
