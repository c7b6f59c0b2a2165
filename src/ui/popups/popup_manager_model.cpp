/*
 * Moves popups from the request queue to the open stack and passes the focus to the top one. The
 * manager asks a popup to open, focus, unfocus or close, and OnPopupStateChangedEvent then updates
 * the records and raises the public events from the state the popup reports. That handler can be
 * entered again through RefreshFocus and OpenNextRequest, so the order of its steps matters.
 */
#include "ui/popups/popup_manager_model.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace sumfire {

using State = BasePopupModel::PopupModelState;

std::vector<BasePopupModel*> PopupManagerModel::OpenPopups() const {
  std::vector<BasePopupModel*> out;
  out.reserve(_openPopups.size());
  for (const auto& popup : _openPopups) out.push_back(popup.get());
  return out;
}

void PopupManagerModel::RequestPopup(const std::shared_ptr<BasePopupModel>& popupModel,
                                     bool stack) {
  if (!popupModel || IsDestroyed()) return;
  if (popupModel->PopupState() != State::InRequest) {
    engine::Log::Error(ALREADY_USED_MESSAGE);
    return;
  }
  if (std::find(_requestedPopups.begin(), _requestedPopups.end(), popupModel) !=
      _requestedPopups.end()) {
    engine::Log::Error(ALREADY_USED_MESSAGE);
    return;
  }
  popupModel->Init(SharedSelfAs<PopupManagerModel>());
  if (stack)
    _requestedPopups.push_front(popupModel);
  else
    _requestedPopups.push_back(popupModel);
  // With A open and B waiting, stacking C makes the queue C, B and opens C over A; B waits until
  // both have closed.
  if (_openPopups.empty() || stack) OpenNextRequest();
}

void PopupManagerModel::OpenNextRequest() {
  if (_requestedPopups.empty()) return;
  std::shared_ptr<BasePopupModel> popup = _requestedPopups.front();
  _requestedPopups.pop_front();
  // Subscribed and on the stack before Open, so the changes that Open and Focus cause reach the
  // handler and PopupsOpen counts the popup. The opened event comes last, after the focus has been
  // passed on.
  _stateSubscriptions[popup.get()] = popup->PopupStateChangedEvent().Subscribe(
      [this](BasePopupModel* changed) { OnPopupStateChangedEvent(changed); });
  _openPopups.push_back(popup);
  popup->Open();
  RefreshFocus();
  _openedPopupEvent.Raise(popup.get());
}

void PopupManagerModel::RefreshFocus() {
  BasePopupModel* top = _openPopups.empty() ? nullptr : _openPopups.back().get();
  if (top == _currentlyFocussedPopup) return;
  if (_currentlyFocussedPopup != nullptr) _currentlyFocussedPopup->Unfocus();
  // Unfocussing reports through OnPopupStateChangedEvent; a popup that refused stays noted.
  _currentlyFocussedPopup = nullptr;
  if (top != nullptr) top->Focus();
}

void PopupManagerModel::OnPopupStateChangedEvent(BasePopupModel* popup) {
  // Keeps the popup alive while the manager lets go of it.
  std::shared_ptr<BaseModel> keep = popup->SharedSelf();
  switch (popup->PopupState()) {
    case State::Unfocussed:
      if (popup == _currentlyFocussedPopup) {
        _currentlyFocussedPopup = nullptr;
        _popupUnfocussedEvent.Raise(popup);
      }
      break;
    case State::Focussed:
      if (popup != _currentlyFocussedPopup) {
        _currentlyFocussedPopup = popup;
        _popupFocussedEvent.Raise(popup);
      }
      break;
    case State::Closed: {
      // Cleared first so that RefreshFocus does not try to unfocus a closed popup.
      if (popup == _currentlyFocussedPopup) _currentlyFocussedPopup = nullptr;
      _openPopups.erase(std::remove_if(_openPopups.begin(), _openPopups.end(),
                                       [popup](const auto& p) { return p.get() == popup; }),
                        _openPopups.end());
      _stateSubscriptions.erase(popup);
      RefreshFocus();
      if (_openPopups.empty()) {
        if (_requestedPopups.empty())
          _lastPopupClosedEvent.Raise(popup);
        else
          OpenNextRequest();
      }
      break;
    }
    default:
      break;
  }
  // Raised last, so listeners see the stack without a closed popup. If the queue supplied the next
  // one, its opened event has already gone out.
  _popupStateChangedEvent.Raise(popup);
}

void PopupManagerModel::CloseAll() {
  // Emptied first, or closing the last popup would open the next request.
  _requestedPopups.clear();
  while (BasePopupModel* focussed = _currentlyFocussedPopup) {
    // The state handler passes the focus to the popup below, so the stack closes from the top
    // down.
    focussed->Close();
    // A popup that refuses to close ends the loop instead of spinning on it.
    if (focussed == _currentlyFocussedPopup) break;
  }
}

void PopupManagerModel::OnModelDestroy() {
  CloseAll();
  _stateSubscriptions.clear();
  _openPopups.clear();
  _requestedPopups.clear();
  _currentlyFocussedPopup = nullptr;
}

}  // namespace sumfire
