#pragma once
// The level bar: a vertical bar whose fill grows with the share of the wave's enemies killed.
// It unfolds (width, then height) when an event with a progressor starts and folds away when
// one without starts.

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"
#include "framework/core/mono_base_view.hpp"

namespace sumfire::gameplay {

class LevelProgressUIModel;

class LevelProgressUIView : public MonoBaseView {
 public:
  static constexpr float UNFOLD_WIDTH_SECONDS = 0.25f;
  static constexpr float UNFOLD_HEIGHT_SECONDS = 0.4f;
  static constexpr float FOLDED_HEIGHT = 0.25f;
  static constexpr float FILL_SECONDS = 0.5f;

  // fill: the object whose vertical scale shows the progress (pivot at its bottom).
  explicit LevelProgressUIView(engine::ObjectRef<engine::SceneObject> fill = nullptr);
  LevelProgressUIView(const LevelProgressUIView& other);

  engine::SceneObject* Fill() const { return _progressFillImage.Get(); }

 protected:
  void OnCreated() override;
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void Setup(bool isEmpty);
  void ShowProgress(float progress);
  void StopTweens();

  engine::ObjectRef<engine::SceneObject> _progressFillImage;
  engine::Subscription _progressChanged;
  engine::Subscription _progressSetup;
};

}  // namespace sumfire::gameplay
