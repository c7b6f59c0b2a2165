#pragma once
// The scene's full-screen colour overlay: one overlay at a time, faded in, kept and faded out
// by the view, with a callback once it is finished. Any entity can ask for an overlay through
// its OverlayColorReqComp.
//
// The model finishes the current overlay when the view releases permission
// OVERLAY_FINISHED_BLOCKER (at once when no view blocked it), or when a newer request replaces
// it; either way its callback runs exactly once.

#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/core/base_model.hpp"
#include "framework/core/base_model_component.hpp"
#include "framework/core/method_permitter.hpp"
#include "framework/core/mono_base_view.hpp"
#include "framework/world/entity_filter.hpp"
#include "framework/world/entity_model.hpp"
#include "scenes/overlay_request_data.hpp"

namespace sumfire {

namespace engine::ui {
class Image;
}

// Lets any entity ask the scene for an overlay.
class OverlayColorReqComp : public BaseModelComponent {
 public:
  engine::Event<const OverlayRequestData&>& RequestedOverlayEvent() {
    return _requestedOverlayEvent;
  }
  void RequestOverlay(const OverlayRequestData& data) { _requestedOverlayEvent.Raise(data); }

 private:
  engine::EventSource<const OverlayRequestData&> _requestedOverlayEvent;
};

class OverlayColorManagerModel : public BaseModel {
 public:
  static constexpr int OVERLAY_FINISHED_BLOCKER = 0;

  OverlayColorManagerModel();
  ~OverlayColorManagerModel() override;

  engine::Event<const OverlayRequestData&>& RequestedOverlayEvent() {
    return _requestedOverlayEvent;
  }
  // Finishes the current overlay, makes this one current, tells the view and finishes it when
  // the view lets go (at once without a view).
  void RequestOverlay(const OverlayRequestData& data);
  // Forgets the current overlay and runs its callback.
  void FinishCurrentOverlay();
  const std::optional<OverlayRequestData>& CurrentData() const { return _currentData; }
  std::size_t ConnectedRequesterCount() const { return _requesters.size(); }

 protected:
  void OnModelDestroy() override;

 private:
  void OnRequesterTracked(EntityModel* entity);
  void OnRequesterUntracked(EntityModel* entity);
  void ReleaseFilter();

  engine::EventSource<const OverlayRequestData&> _requestedOverlayEvent;
  std::shared_ptr<EntityFilter<EntityModel>> _requestersFilter;
  engine::Subscription _trackedSubscription;
  engine::Subscription _untrackedSubscription;
  std::unordered_map<const EntityModel*, engine::Subscription> _requesters;
  std::optional<OverlayRequestData> _currentData;
  // Counts requests, so a permission grant that belongs to an older overlay finishes nothing.
  std::uint64_t _requestSerial = 0;
};

// Shows the overlay on a full-screen image of its own scene object.
class OverlayColorManagerView : public MonoBaseView {
 public:
  OverlayColorManagerView() = default;
  OverlayColorManagerView(const OverlayColorManagerView& other) : MonoBaseView(other) {}

  engine::ui::Image* OverlayImage() const { return _overlayImage.Get(); }

 protected:
  void OnViewReady() override;
  void OnViewDestroy() override;

 private:
  void OnRequestedOverlay(const OverlayRequestData& data);
  void FadeOutStep(const OverlayRequestData& data);
  void ReleaseBlock();

  engine::ObjectRef<engine::ui::Image> _overlayImage;
  std::weak_ptr<OverlayColorManagerModel> _overlayColorManagerModel;
  MethodPermitter::Signaller _overlayImageEndPermitter;
  engine::Subscription _requestedSubscription;
  bool _completingPrevious = false;
};

}  // namespace sumfire
