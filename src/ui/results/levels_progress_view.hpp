#pragma once
// The level progress bar: a track with a fill whose horizontal scale is the part of the
// current five-level block done, and a "level/milestone" text. Linked to a model that moved
// from a previous level it animates (a reached milestone fills the bar, empties it and shows
// the next block); callbacks registered for the end run once the animation is over, or when
// the view goes first.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "framework/core/mono_base_view.hpp"

namespace sumfire::engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace sumfire::engine

namespace sumfire {

class LevelsProgressView : public MonoBaseView {
 public:
  static constexpr float MILESTONE_TYPE_SECONDS = 0.5f;
  static constexpr float MILESTONE_FILL_SECONDS = 1.0f;
  static constexpr float STEP_FILL_SECONDS = 0.75f;
  static constexpr float TYPE_SECONDS = 0.5f;

  // A bar of the given size under the parent, its centre at `position` from the parent's top.
  static LevelsProgressView& Build(engine::SceneObject& parent, engine::Vector2 position,
                                   engine::Vector2 size);

  LevelsProgressView() = default;
  LevelsProgressView(const LevelsProgressView& other);

  void RegisterForEndAnimation(std::function<void()> callback);
  engine::ui::Text* ProgressText() const { return _progressText.Get(); }
  engine::SceneObject* ProgressFill() const { return _progressFill.Get(); }
  float FillScale() const;

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void CallEndCallbacks();
  void SetFill(float scale);

  engine::ObjectRef<engine::ui::Text> _progressText;
  engine::ObjectRef<engine::SceneObject> _progressFill;
  std::vector<std::function<void()>> _endAnimationRegisters;
};

}  // namespace sumfire
