/*
 * Drives two separate scales: the bar's own, which folds and unfolds it, and the fill's height,
 * which shows the model's progress. Setup animates the first and on completion hands over to
 * ShowProgress for the second, which progress events also call directly. Both kill the earlier
 * tween on their transform before starting, so the newest request wins.
 */
#include "gameplay/campaign_scene/level_progress_ui_view.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/tweens.hpp"
#include "framework/core/mvc_util.hpp"
#include "gameplay/campaign/level_progress_ui_model.hpp"

namespace sumfire::gameplay {

using engine::ui::Tweens;

LevelProgressUIView::LevelProgressUIView(engine::ObjectRef<engine::SceneObject> fill)
    : _progressFillImage(std::move(fill)) {}

LevelProgressUIView::LevelProgressUIView(const LevelProgressUIView& other)
    : MonoBaseView(other), _progressFillImage(other._progressFillImage) {}

void LevelProgressUIView::OnCreated() {
  MonoBaseView::OnCreated();
  Object().GetTransform().SetLocalScale({0.0f, 0.1f, 0.0f});
  if (engine::SceneObject* fill = Fill()) fill->GetTransform().SetLocalScale({1.0f, 0.0f, 1.0f});
}

void LevelProgressUIView::OnViewReady() {
  std::shared_ptr<LevelProgressUIModel> model = MVCUtil::GetModel<LevelProgressUIModel>(*this);
  if (!model) return;
  engine::Lifetime life = engine::Lifetime::Of(*this);
  _progressChanged =
      model->ProgressChangedEvent().Subscribe(life, [this](float p) { ShowProgress(p); });
  _progressSetup =
      model->ProgressSetupEvent().Subscribe(life, [this](bool empty) { Setup(empty); });
  // Unfolds the bar at once instead of waiting for the first setup event.
  Setup(false);
}

void LevelProgressUIView::OnViewDestroy() {
  StopTweens();
  _progressChanged.Reset();
  _progressSetup.Reset();
}

void LevelProgressUIView::StopTweens() {
  Tweens::Kill(&Object().GetTransform());
  if (engine::SceneObject* fill = Fill()) Tweens::Kill(&fill->GetTransform());
}

void LevelProgressUIView::Setup(bool isEmpty) {
  Tweens::Kill(&Object().GetTransform());
  auto sequence = Tweens::Sequence(Object());
  if (!isEmpty) {
    sequence->Append(Tweens::ScaleX(Object(), 1.0f, UNFOLD_WIDTH_SECONDS))
        .Append(Tweens::ScaleY(Object(), 1.0f, UNFOLD_HEIGHT_SECONDS));
  } else {
    // Folding mirrors the unfold: height down to 0.25 in 0.4 s, then width to 0 in 0.25 s.
    sequence->Append(Tweens::ScaleY(Object(), FOLDED_HEIGHT, UNFOLD_HEIGHT_SECONDS))
        .Append(Tweens::ScaleX(Object(), 0.0f, UNFOLD_WIDTH_SECONDS));
  }
  // Setup and StopTweens kill by this transform, so the sequence must carry it as its target.
  sequence->SetTarget(&Object().GetTransform());
  engine::Lifetime life = engine::Lifetime::Of(*this);
  sequence->OnComplete([this, life] {
    if (!life.Alive()) return;
    // Looked up when the animation ends, so the fill gets the progress of that moment and a model
    // gone by then is skipped.
    std::shared_ptr<LevelProgressUIModel> model = MVCUtil::GetModel<LevelProgressUIModel>(*this);
    if (model) ShowProgress(model->Progress());
  });
}

void LevelProgressUIView::ShowProgress(float progress) {
  engine::SceneObject* fill = Fill();
  if (fill == nullptr) return;
  Tweens::Kill(&fill->GetTransform());
  // A negative share counts as 0; a share of 0.4 takes the fill to a vertical scale of 0.4 in half
  // a second.
  Tweens::ScaleY(*fill, progress < 0.0f ? 0.0f : progress, FILL_SECONDS);
}

}  // namespace sumfire::gameplay
