#pragma once
// The top bar's view: level progress, currency and the settings button. Changes are typed in
// over 0.5 s, scrambling with numerals; coins gained fly up into the counter first.

#include <cstdint>
#include <memory>
#include <vector>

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
  // Coins gained fly from below into the counter: one coin per COINS_PER_FLYER (at least one,
  // at most MAX_FLYERS), each in FLY_SECONDS, one after another every FLY_STAGGER.
  static constexpr int MAX_FLYERS = 8;
  static constexpr std::uint64_t COINS_PER_FLYER = 10;
  static constexpr float FLY_SECONDS = 0.35f;
  static constexpr float FLY_STAGGER = 0.03f;
  static constexpr float FLY_FROM_BELOW = 420;
  // Builds the bar along the top of the canvas (inside `safeArea`) and gives its view.
  static TopBarView& Build(engine::SceneObject& safeArea);

  TopBarView() = default;
  TopBarView(const TopBarView& other) : MonoBaseView(other) {}

  engine::ui::Text* LevelProgressText() const { return _levelProgressText.Get(); }
  engine::ui::Text* CurrencyDisplayText() const { return _currencyDisplayText.Get(); }
  engine::ui::Button* SettingsButton() const { return _settingsButton.Get(); }
  // The coins flying now.
  int FlyingCoins() const;
  std::shared_ptr<TopBarModel> Model() const { return _model.lock(); }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  engine::ObjectRef<engine::ui::Text> _levelProgressText;
  engine::ObjectRef<engine::ui::Text> _currencyDisplayText;
  engine::ObjectRef<engine::ui::Button> _settingsButton;
  engine::ObjectRef<engine::SceneObject> _coinIcon;
  std::vector<engine::ObjectRef<engine::SceneObject>> _flyers;
  std::uint64_t _shownCurrency = 0;
  void FlyCoins(std::uint64_t gained);
  std::weak_ptr<TopBarModel> _model;
  engine::Subscription _currencyChanged, _levelChanged, _settingsClick;
};

}  // namespace sumfire
