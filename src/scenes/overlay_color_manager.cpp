/*
 * Turns overlay requests into fades of a single image and reports back when each is over. The
 * model collects requests from tracked entities or direct calls and raises an event; the view
 * answers by blocking a permission and starting its tweens. The model waits for that same
 * permission, so the view's release is what ends the overlay and runs the request's callback. A
 * newer request cuts the running one short.
 */
#include "scenes/overlay_color_manager.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/tweens.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/world/filter_rules.hpp"

namespace sumfire {

using engine::ui::Tweens;

// ---- model ------------------------------------------------------------------------------

OverlayColorManagerModel::OverlayColorManagerModel() {
  FilterRules::OpenConstructNoTags();
  FilterRules::AddComponentToConstruct<OverlayColorReqComp>(true);
  _requestersFilter = EntityFilter<EntityModel>::Create(FilterRules::CloseConstruct());
  _trackedSubscription = _requestersFilter->TrackedEvent().Subscribe(
      [this](EntityModel* e) { OnRequesterTracked(e); });
  _untrackedSubscription = _requestersFilter->UntrackedEvent().Subscribe(
      [this](EntityModel* e) { OnRequesterUntracked(e); });
  // Picks up entities that matched before the handlers above were subscribed. One seen twice is
  // turned away by the lookup in OnRequesterTracked.
  for (const auto& entity : _requestersFilter->GetAll()) OnRequesterTracked(entity.get());
}

OverlayColorManagerModel::~OverlayColorManagerModel() {
  ReleaseFilter();
}

// Runs from both OnModelDestroy and the destructor; the second call finds everything empty. The
// subscriptions go first, so cleaning the filter cannot call back into _requesters while it is
// being cleared.
void OverlayColorManagerModel::ReleaseFilter() {
  _trackedSubscription.Reset();
  _untrackedSubscription.Reset();
  _requesters.clear();
  if (_requestersFilter) {
    _requestersFilter->Clean();
    _requestersFilter.reset();
  }
}

void OverlayColorManagerModel::OnRequesterTracked(EntityModel* entity) {
  if (entity == nullptr || IsDestroyed() || _requesters.count(entity) != 0) return;
  auto component = entity->GetComponent<OverlayColorReqComp>();
  if (!component) return;
  _requesters.emplace(entity,
                      component->RequestedOverlayEvent().Subscribe(
                          [this](const OverlayRequestData& data) { RequestOverlay(data); }));
}

// Erasing the entry drops the subscription held in it; an entity that was never added is ignored.
void OverlayColorManagerModel::OnRequesterUntracked(EntityModel* entity) {
  _requesters.erase(entity);
}

void OverlayColorManagerModel::RequestOverlay(const OverlayRequestData& data) {
  if (IsDestroyed()) return;
  // The old overlay must end before the new data is stored, or the new request's callback would
  // run instead.
  FinishCurrentOverlay();
  _currentData = data;
  // Raised before the event, because the view releases the previous block inside it. Say request 1
  // is waiting when request 2 arrives: the serial is already 2 when waiter 1 is let through, so 1
  // != 2 and it leaves request 2 alone.
  const std::uint64_t serial = ++_requestSerial;
  _requestedOverlayEvent.Raise(data);
  auto permitter = GetMethodPermitter();
  if (!permitter) return;
  std::weak_ptr<BaseModel> weak = WeakSelf();
  permitter->ExecuteWhenPermitted(OVERLAY_FINISHED_BLOCKER, [weak, this, serial] {
    auto self = weak.lock();
    // A grant left over from an overlay that a newer one already finished does nothing.
    if (!self || IsDestroyed() || serial != _requestSerial) return;
    FinishCurrentOverlay();
  });
}

void OverlayColorManagerModel::FinishCurrentOverlay() {
  if (!_currentData) return;
  // Moved out and cleared before the call, so a callback that asks for another overlay does not
  // find itself still current and run twice.
  std::function<void()> callback = std::move(_currentData->EndOverlayCallback);
  _currentData.reset();
  if (callback) callback();
}

void OverlayColorManagerModel::OnModelDestroy() {
  ReleaseFilter();
}

// ---- view -------------------------------------------------------------------------------

void OverlayColorManagerView::OnViewReady() {
  _overlayImage = GetComponent<engine::ui::Image>();
  auto model = MVCUtil::GetModel<OverlayColorManagerModel>(*this);
  _overlayColorManagerModel = model;
  if (model)
    _requestedSubscription = model->RequestedOverlayEvent().Subscribe(
        [this](const OverlayRequestData& data) { OnRequestedOverlay(data); });
}

void OverlayColorManagerView::OnViewDestroy() {
  _requestedSubscription.Reset();
  // Without the image, completing the running fade only releases the block.
  engine::ui::Image* image = _overlayImage.Get();
  _overlayImage = nullptr;
  if (image != nullptr) Tweens::Kill(image, true);
  ReleaseBlock();
  _overlayColorManagerModel.reset();
}

void OverlayColorManagerView::ReleaseBlock() {
  if (!_overlayImageEndPermitter) return;
  // The field is emptied before signalling, since the signal may lead to a new request that stores
  // its own block there.
  auto signal = std::move(_overlayImageEndPermitter);
  _overlayImageEndPermitter = nullptr;
  signal();
}

void OverlayColorManagerView::OnRequestedOverlay(const OverlayRequestData& data) {
  engine::ui::Image* image = _overlayImage.Get();
  auto model = _overlayColorManagerModel.lock();
  if (image == nullptr || !model) return;
  // Completing the previous animation runs its end steps, which release the previous block
  // (and start nothing new).
  _completingPrevious = true;
  Tweens::Kill(image, true);
  _completingPrevious = false;
  ReleaseBlock();
  // The block is set before any fade step, as a request without fades releases it straight away in
  // FadeOutStep.
  if (auto permitter = model->GetMethodPermitter())
    permitter->BlockPermission(OverlayColorManagerModel::OVERLAY_FINISHED_BLOCKER,
                               _overlayImageEndPermitter);
  // Needed even in mid-overlay: completing an old fade-out has just switched the image off.
  image->Object().SetActive(true);
  const engine::Color color = data.Color;
  if (data.HasFadeIn()) {
    image->SetColor({color.r, color.g, color.b, 0});
    Tweens::Fade(*image, color.a, data.DurationFadeIn)
        ->SetEase(engine::tween::Ease::Linear)
        .OnComplete([this, data] { FadeOutStep(data); });
  } else {
    image->SetColor(color);
    FadeOutStep(data);
  }
}

void OverlayColorManagerView::FadeOutStep(const OverlayRequestData& data) {
  engine::ui::Image* image = _overlayImage.Get();
  // A request without a fade-out ends here with the image still shown, and its DurationStay is not
  // used. With both fades, 0.5 in, 1 stay and 0.5 out release the block after 2.
  if (image == nullptr || _completingPrevious || !data.HasFadeOut()) {
    ReleaseBlock();
    return;
  }
  Tweens::Fade(*image, 0, data.DurationFadeOut)
      ->SetDelay(data.DurationStay)
      .SetEase(engine::tween::Ease::Linear)
      .OnComplete([this] {
        if (engine::ui::Image* shown = _overlayImage.Get()) shown->Object().SetActive(false);
        ReleaseBlock();
      });
}

}  // namespace sumfire
