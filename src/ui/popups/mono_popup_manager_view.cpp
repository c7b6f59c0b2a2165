/*
 * Turns the popup manager model's events into scene objects. OnViewReady finds the model and
 * subscribes; from then on an opened popup gets a view built and linked to it, and focus changes
 * move that view between the two holders. The model is held weakly, and popups leave it through
 * their own Close, so the model's lists are not edited from here. The backdrop is worked out anew
 * from the model's open count at each refresh.
 */
#include "ui/popups/mono_popup_manager_view.hpp"

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/mvc_util.hpp"
#include "ui/popups/game_popup_view.hpp"
#include "ui/popups/popup_manager_model.hpp"
#include "ui/popups/popup_view_templates.hpp"

namespace sumfire {

using State = BasePopupModel::PopupModelState;

// The copy takes the scene references but starts with no model and no subscriptions: the handlers
// capture this, so shared ones would call back into the source view. OnViewReady fills them in for
// the copy.
MonoPopupManagerView::MonoPopupManagerView(const MonoPopupManagerView& other)
    : MonoBaseView(other),
      _backdropImage(other._backdropImage),
      _unfocussedPopupsHolder(other._unfocussedPopupsHolder),
      _focussedPopupHolder(other._focussedPopupHolder) {}

// Neither refreshes the backdrop nor moves views already built, so call it before OnViewReady.
void MonoPopupManagerView::SetHolders(engine::ui::Image* backdropImage,
                                      engine::SceneObject* unfocussedPopupsHolder,
                                      engine::SceneObject* focussedPopupHolder) {
  _backdropImage = backdropImage;
  _unfocussedPopupsHolder = unfocussedPopupsHolder;
  _focussedPopupHolder = focussedPopupHolder;
}

GamePopupView* MonoPopupManagerView::FocussedPopupView() const {
  auto model = _model.lock();
  if (!model || model->CurrentlyFocussedPopup() == nullptr) return nullptr;
  return MVCUtil::GetView<GamePopupView>(*model->CurrentlyFocussedPopup());
}

void MonoPopupManagerView::OnViewReady() {
  auto model = MVCUtil::GetModel<PopupManagerModel>(*this);
  _model = model;
  if (model) {
    _focussed = model->PopupFocussedEvent().Subscribe(
        [this](BasePopupModel* p) { OnPopupFocussedEvent(p); });
    _unfocussed = model->PopupUnfocussedEvent().Subscribe(
        [this](BasePopupModel* p) { OnPopupUnfocussedEvent(p); });
    _opened =
        model->OpenedPopupEvent().Subscribe([this](BasePopupModel* p) { OnOpenedPopupEvent(p); });
    _stateChanged = model->PopupStateChangedEvent().Subscribe(
        [this](BasePopupModel* p) { OnPopupStateChangedEvent(p); });
  }
  // Also runs without a model, which hides the backdrop.
  RefreshBackdrop();
}

void MonoPopupManagerView::OnViewDestroy() {
  _opened.Reset();
  _focussed.Reset();
  _unfocussed.Reset();
  _stateChanged.Reset();
  _model.reset();
}

void MonoPopupManagerView::OnOpenedPopupEvent(BasePopupModel* popup) {
  if (popup == nullptr) return;
  const auto* builder = PopupViewTemplates::Find(popup->PopupModelID());
  // The model gives the focus before it raises the opened event, when there is no view to move
  // yet, so the holder is picked here from the popup's state.
  engine::SceneObject* holder = popup->PopupState() == State::Focussed
                                    ? _focussedPopupHolder.Get()
                                    : _unfocussedPopupsHolder.Get();
  if (holder == nullptr) holder = ObjectOrNull();
  GamePopupView* view = nullptr;
  if (builder != nullptr && holder != nullptr) {
    try {
      view = (*builder)(*holder);
    } catch (const std::exception& e) {
      engine::Log::Error(engine::Format("[PopupManager]: the view of {0} failed to build: {1}",
                                        popup->PopupModelID(), e.what()));
      view = nullptr;
    }
  }
  // Reached for an unregistered identifier, a missing holder, and a builder that threw or gave
  // null. The popup outlives Close here because the model's OpenNextRequest keeps a shared
  // reference while it raises the event.
  if (view == nullptr) {
    engine::Log::Error(engine::Format(MISSING_TEMPLATE_MESSAGE, popup->PopupModelID()));
    popup->Close();
    RefreshBackdrop();
    return;
  }
  try {
    Controller::Link(*popup, *view);
  } catch (const std::exception& e) {
    // A view that cannot show its popup (a fault of whoever asked for it) is reported, and
    // the popup goes so that nothing stays behind.
    engine::Log::Error(engine::Format("[PopupManager]: the view of {0} failed: {1}",
                                      popup->PopupModelID(), e.what()));
    popup->Close();
  }
  RefreshBackdrop();
}

void MonoPopupManagerView::MoveUnder(BasePopupModel* popup, engine::SceneObject* holder) {
  if (popup == nullptr || holder == nullptr) return;
  GamePopupView* view = MVCUtil::GetView<GamePopupView>(*popup);
  engine::SceneObject* object = view != nullptr ? view->ObjectOrNull() : nullptr;
  // Nothing to do for a popup with no living view or one already under the holder.
  if (object == nullptr || object->IsDestroyed() || object->Parent() == holder) return;
  if (auto* rect = object->GetComponent<engine::ui::RectTransform>())
    rect->SetParentKeepingPlace(holder);
  else
    object->SetParent(holder);
}

void MonoPopupManagerView::OnPopupFocussedEvent(BasePopupModel* popup) {
  MoveUnder(popup, _focussedPopupHolder.Get());
}

void MonoPopupManagerView::OnPopupUnfocussedEvent(BasePopupModel* popup) {
  MoveUnder(popup, _unfocussedPopupsHolder.Get());
}

void MonoPopupManagerView::OnPopupStateChangedEvent(BasePopupModel* popup) {
  // The model drops a closed popup, and opens the next queued one if the stack is empty, before it
  // reports the change. With one open and one queued the count is thus 1 here and the backdrop
  // stays; with an empty queue it is 0 and the backdrop goes.
  if (popup != nullptr && popup->PopupState() == State::Closed) RefreshBackdrop();
}

void MonoPopupManagerView::RefreshBackdrop() {
  engine::ui::Image* backdrop = _backdropImage.Get();
  if (backdrop == nullptr) return;
  auto model = _model.lock();
  backdrop->Object().SetActive(model && model->PopupsOpen() > 0);
}

}  // namespace sumfire
