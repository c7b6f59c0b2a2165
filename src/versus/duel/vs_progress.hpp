#pragma once
// The duel's progress bar. VsProgressModel links to one duel manager at a time (or none) and
// reports its normalized progress; VsProgressView shows it as a slider between the two
// sides' colours: it grows in when a duel is linked, moves at every hit and flashes its
// indicator in the hitter's colour, and shrinks away when no duel is linked.

#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"
#include "framework/core/base_model.hpp"
#include "framework/core/mono_base_view.hpp"

namespace sumfire::engine {
class SceneObject;
}  // namespace sumfire::engine
namespace sumfire::engine::ui {
class Image;
class Slider;
}  // namespace sumfire::engine::ui

namespace sumfire {

class HitVersusGameplayManager;

class VsProgressModel : public BaseModel {
 public:
  explicit VsProgressModel(const std::shared_ptr<HitVersusGameplayManager>& manager = nullptr);

  // (normalized progress, hitter tag)
  engine::Event<float, const std::string&>& ProgressChangedEvent() { return _progressChangedEvent; }
  // (has manager)
  engine::Event<bool>& ChangedHitVersusGameplayManagerLinkEvent() { return _linkChangedEvent; }

  // The manager's normalized progress, 0.5 without one.
  float Progress() const;
  // The manager's colours; white and black without one.
  engine::Color User1Color() const;
  engine::Color User2Color() const;
  bool HasHitVersusGameplayManager() const;
  std::shared_ptr<HitVersusGameplayManager> Manager() const { return _manager.lock(); }

  // Unlinks the previous manager quietly and links this one (none allowed); raises the link
  // event when the manager changed.
  void LinkToVersusGameplayManager(const std::shared_ptr<HitVersusGameplayManager>& manager);
  // When linked: unlinks and raises the link event (false).
  void EmptyGameplayManagerLink();
  // The linked manager's colour for the tag (white without a manager).
  engine::Color GetColorForUser(const std::string& userTag) const;

 protected:
  void OnModelDestroy() override { EmptyGameplayManagerLink(); }

 private:
  void Unlink();

  engine::EventSource<float, const std::string&> _progressChangedEvent;
  engine::EventSource<bool> _linkChangedEvent;
  std::weak_ptr<HitVersusGameplayManager> _manager;
  const HitVersusGameplayManager* _managerRaw = nullptr;
  engine::Subscription _progressSubscription;
};

class VsProgressView : public MonoBaseView {
 public:
  static constexpr float GROW_X_SECONDS = 0.25f;
  static constexpr float GROW_Y_SECONDS = 0.4f;
  static constexpr float FIRST_MOVE_SECONDS = 0.45f;
  static constexpr float MOVE_SECONDS = 0.25f;
  static constexpr float PULSE_IN_SECONDS = 0.05f;
  static constexpr float PULSE_OUT_SECONDS = 0.85f;
  static constexpr engine::Color ReadyPulseColor{209.0f / 255.0f, 204.0f / 255.0f, 192.0f / 255.0f,
                                                 1.0f};

  VsProgressView() = default;
  VsProgressView(const VsProgressView& other)
      : MonoBaseView(other),
        HitProgressSlider(other.HitProgressSlider),
        LineProgressIndicator(other.LineProgressIndicator),
        User1ProgressColorImage(other.User1ProgressColorImage),
        User2ProgressColorImage(other.User2ProgressColorImage) {}

  // The slider's value is user 1's share (0 to 1).
  engine::ObjectRef<engine::ui::Slider> HitProgressSlider;
  // Flashed at each hit.
  engine::ObjectRef<engine::ui::Image> LineProgressIndicator;
  engine::ObjectRef<engine::ui::Image> User1ProgressColorImage;
  engine::ObjectRef<engine::ui::Image> User2ProgressColorImage;

  // Raised when the grow-in of a linked duel has finished.
  engine::Event<>& VsProgressViewReadyEvent() { return _readyEvent; }
  bool IsSettingUpDisplay() const { return _settingUpDisplay; }
  engine::Color GetColorForUser(const std::string& userTag) const;

 protected:
  void OnCreated() override;
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void ShowLinkState(bool linked);
  void ShowUnlinked();
  void ShowLinked();
  void OnProgressChanged(float progress, const std::string& userTag);
  void Pulse(engine::Color color);
  void MoveSlider(float to, float seconds, std::function<void()> then);
  void StopSliderTweens();
  void StopIndicatorTweens();

  engine::EventSource<> _readyEvent;
  std::weak_ptr<VsProgressModel> _model;
  engine::Subscription _progressChanged, _linkChanged;
  std::shared_ptr<engine::tween::Tween> _sliderTween;
  std::shared_ptr<engine::tween::Tween> _indicatorTween;
  bool _settingUpDisplay = false;
};

// A duel bar under `parent` ("VsProgress", anchored at the left edge's middle at `position`,
// `size` long and turned upright, so that player 1's share grows upwards): the track in
// player 2's colour, the fill in player 1's and the indicator's glow around it.
VsProgressView& BuildVsProgressBar(engine::SceneObject& parent, engine::Vector2 position,
                                   engine::Vector2 size);

}  // namespace sumfire
