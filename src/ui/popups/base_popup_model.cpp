/*
 * Moves a popup through its states, from InRequest to Unfocussed, back and forth with Focussed,
 * and finally to Closed. Open, Focus and Unfocus do nothing unless the popup is in the state they
 * start from. Each change goes through SetPopupState, and the matching hook runs only if the
 * change was accepted.
 */
#include "ui/popups/base_popup_model.hpp"

#include "ui/popups/popup_manager_model.hpp"

namespace sumfire {

using State = BasePopupModel::PopupModelState;

const char* ToString(State state) {
  switch (state) {
    case State::None:
      return "None";
    case State::InRequest:
      return "InRequest";
    case State::Unfocussed:
      return "Unfocussed";
    case State::Focussed:
      return "Focussed";
    case State::Closed:
      return "Closed";
  }
  return "?";
}

void BasePopupModel::Init(const std::shared_ptr<PopupManagerModel>& popupManagerModel) {
  // A repeated call keeps the first popup manager and does not run Initialized again.
  if (_initialized) return;
  _initialized = true;
  _popupManagerModel = popupManagerModel;
  Initialized();
}

void BasePopupModel::Open() {
  if (_popupState != State::InRequest) return;
  if (SetPopupState(State::Unfocussed)) OnOpen();
}

void BasePopupModel::Focus() {
  if (_popupState != State::Unfocussed) return;
  if (SetPopupState(State::Focussed)) OnFocusChanged(true);
}

void BasePopupModel::Unfocus() {
  if (_popupState != State::Focussed) return;
  if (SetPopupState(State::Unfocussed)) OnFocusChanged(false);
}

void BasePopupModel::Close() {
  if (_popupState == State::Closed || !CanEnterState(State::Closed)) return;
  // Keeps the popup alive through its own teardown, whoever lets go of it meanwhile.
  auto self = SharedSelf();
  // A focussed popup loses focus first, so its focus hook runs before OnClose.
  Unfocus();
  if (!SetPopupState(State::Closed)) return;
  OnClose();
  Clean();
}

void BasePopupModel::Clean() {
  Destroy();
  // A popup without a view has no link to finish the teardown: the second call does.
  if (!IsDestroyed()) Destroy();
  _popupManagerModel.reset();
}

bool BasePopupModel::SetPopupState(State newState) {
  if (newState == _popupState || !CanEnterState(newState)) return false;
  const State oldState = _popupState;
  // Stored before the hook and the event, so listeners that read the state see the new one.
  _popupState = newState;
  OnStateChanged(newState, oldState);
  _popupStateChangedEvent.Raise(this);
  return true;
}

}  // namespace sumfire
