/*
 * Builds the level bar and plays its change once a LevelsProgressModel is linked. OnViewReady
 * takes one of three ways: equal levels set fill and text directly, a reached milestone runs a
 * fill, a reset and a second typed text, and any other change runs one fill and one typed text.
 * Each way ends in CallEndCallbacks, as do a missing model or widget and the view's destruction,
 * so callbacks should be registered before the model is linked.
 */
#include "ui/results/levels_progress_view.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/kit/ui_kit.hpp"
#include "ui/results/levels_progress_model.hpp"

namespace sumfire {

namespace kit = ui::kit;
using engine::ui::Tweens;

namespace {
constexpr const char* TRACK = "UI/Kit/bar_track";
constexpr const char* FILL = "UI/Kit/bar_fill_milestone";
constexpr int TEXT_FONT = 26;
}  // namespace

LevelsProgressView& LevelsProgressView::Build(engine::SceneObject& parent, engine::Vector2 position,
                                              engine::Vector2 size) {
  engine::SceneObject& root = kit::Element(parent, "LevelsProgress", {0.5f, 1}, position, size);
  engine::SceneObject& track = kit::Stretched(root, "Track");
  kit::AddImage(track, TRACK).SetRaycastTarget(false);
  engine::SceneObject& fill = kit::Stretched(track, "Fill", 4);
  kit::AddImage(fill, FILL).SetRaycastTarget(false);
  // The pivot sits on the left edge, so scaling x moves only the right end of the fill.
  if (auto* rect = fill.GetComponent<engine::ui::RectTransform>()) rect->SetPivot({0, 0.5f});
  engine::SceneObject& label = kit::Stretched(root, "ProgressText");
  auto& text = label.AddComponent<engine::ui::Text>("", TEXT_FONT, kit::WHITE);
  text.SetBold(true);
  text.SetRaycastTarget(false);
  auto& view = root.AddComponent<LevelsProgressView>();
  view._progressText = &text;
  view._progressFill = &fill;
  return view;
}

// Pending end callbacks are not copied; they stay with the bar they were registered on.
LevelsProgressView::LevelsProgressView(const LevelsProgressView& other)
    : MonoBaseView(other), _progressText(other._progressText), _progressFill(other._progressFill) {}

void LevelsProgressView::RegisterForEndAnimation(std::function<void()> callback) {
  if (callback) _endAnimationRegisters.push_back(std::move(callback));
}

float LevelsProgressView::FillScale() const {
  engine::SceneObject* fill = _progressFill.Get();
  return fill != nullptr ? fill->GetTransform().LocalScale().x : 0.0f;
}

void LevelsProgressView::SetFill(float scale) {
  if (engine::SceneObject* fill = _progressFill.Get()) {
    engine::Vector3 current = fill->GetTransform().LocalScale();
    current.x = scale;
    fill->GetTransform().SetLocalScale(current);
  }
}

void LevelsProgressView::CallEndCallbacks() {
  // The list is moved out before the loop, so a callback may register another without disturbing
  // the iteration, and a second call does not run the same callbacks again.
  std::vector<std::function<void()>> callbacks = std::move(_endAnimationRegisters);
  _endAnimationRegisters.clear();
  for (auto& callback : callbacks) callback();
}

void LevelsProgressView::OnViewReady() {
  auto model = MVCUtil::GetModel<LevelsProgressModel>(*this);
  engine::ui::Text* text = _progressText.Get();
  engine::SceneObject* fill = _progressFill.Get();
  if (!model || text == nullptr || fill == nullptr) {
    // Nothing can animate here, yet whoever waits for the end must still go on.
    CallEndCallbacks();
    return;
  }
  const int current = model->CurrentLevel();
  const auto scramble = engine::tween::ScrambleMode::Numerals;
  if (model->PreviousLevel() == current) {
    SetFill(LevelsProgressModel::GetProgressNormalized(current));
    text->SetText(LevelsProgressModel::GetProgressText(current));
    CallEndCallbacks();
    return;
  }
  if (model->IsCurrentLevelIsNextNextMilestone()) {
    // First stage, for example from level 4 to 5: "5/5" is typed while the bar fills to 1. The
    // completion below then empties the bar and types the text for the next milestone.
    Tweens::Type(*text, LevelsProgressModel::GetMilestoneProgressText(current),
                 MILESTONE_TYPE_SECONDS, scramble);
    Tweens::ScaleX(*fill, 1.0f, MILESTONE_FILL_SECONDS)
        ->SetEase(engine::tween::Ease::OutCubic)
        .OnComplete([this, current, scramble] {
          SetFill(0.0f);
          engine::ui::Text* shown = _progressText.Get();
          if (shown == nullptr) {
            CallEndCallbacks();
            return;
          }
          // Ends any typing still running on this text, so two tweens do not write to it at once.
          Tweens::Kill(shown);
          Tweens::Type(*shown, LevelsProgressModel::GetProgressText(current), TYPE_SECONDS,
                       scramble)
              ->OnComplete([this] { CallEndCallbacks(); });
        });
    return;
  }
  // The callbacks hang on the fill because it takes 0.75 s against 0.5 s for the typing, so both
  // are done when they run.
  Tweens::ScaleX(*fill, LevelsProgressModel::GetProgressNormalized(current), STEP_FILL_SECONDS)
      ->OnComplete([this] { CallEndCallbacks(); });
  Tweens::Type(*text, LevelsProgressModel::GetProgressText(current), TYPE_SECONDS, scramble);
}

void LevelsProgressView::OnViewDestroy() {
  // A waiting popup is never left stuck behind a bar that went before its end.
  CallEndCallbacks();
  // The completions capture this, so the tweens must not outlive the view; the scale tween is
  // found by the transform, the typing by the text.
  if (engine::SceneObject* fill = _progressFill.Get()) Tweens::Kill(&fill->GetTransform());
  if (engine::ui::Text* text = _progressText.Get()) Tweens::Kill(text);
}

}  // namespace sumfire
