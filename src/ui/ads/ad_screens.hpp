#pragma once
// The screens of the ad service on every scene's ad canvas: the loading blocker, which takes
// every touch while an ad is loading or showing, and the house ad screen, which draws the
// network's running show (its card, a countdown, and a close button: always for a rewarded
// show, which then is not finished; for an interstitial once its lock time has passed).

#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "services/ads/ad_provider.hpp"

namespace sumfire::engine {
class Scene;
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace sumfire::engine

namespace sumfire::services {
class HouseAdShow;
}  // namespace sumfire::services

namespace sumfire::ui {

class LocalizedTextDisplay;

class AdProviderLoadingScreen : public engine::Behaviour {
 public:
  AdProviderLoadingScreen() = default;
  explicit AdProviderLoadingScreen(engine::SceneObject* blockerView) : _blockerView(blockerView) {}
  AdProviderLoadingScreen(const AdProviderLoadingScreen& other)
      : Behaviour(other), _blockerView(other._blockerView) {}

  bool IsBlocking() const;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void Apply(services::AdProviderState state);
  engine::ObjectRef<engine::SceneObject> _blockerView;
  engine::Subscription _stateChanged;
};

class HouseAdScreen : public engine::Behaviour {
 public:
  HouseAdScreen() = default;
  HouseAdScreen(const HouseAdScreen& other) : Behaviour(other) {}

  // The panel of the running show, or none.
  engine::SceneObject* Panel() const { return _panel.Get(); }
  engine::ui::Button* CloseButton() const { return _closeButton.Get(); }
  engine::ui::Text* CountdownText() const { return _countdown.Get(); }

 protected:
  void OnCreated() override;
  void OnUpdate(float deltaSeconds) override;
  void OnDestroyed() override;

 private:
  void Build(const std::shared_ptr<services::HouseAdShow>& show);
  void Remove();
  void Refresh();

  std::weak_ptr<services::HouseAdShow> _show;
  engine::ObjectRef<engine::SceneObject> _panel;
  engine::ObjectRef<engine::ui::Button> _closeButton;
  engine::ObjectRef<engine::ui::Text> _countdown;
  engine::Subscription _started, _ended, _closeClick;
  int _shownSeconds = -1;
};

// The ad canvas above the popups (below the scene overlay) with both screens.
engine::SceneObject& BuildAdCanvas(engine::Scene& scene, int sortOrder);

}  // namespace sumfire::ui
