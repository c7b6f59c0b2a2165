#pragma once
// Root of every popup model. A popup is requested once from the scene's PopupManagerModel and
// then passes InRequest -> Unfocussed (open) <-> Focussed -> Closed; once closed it is
// destroyed (with its view) and cannot be requested again.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "framework/core/base_model.hpp"

namespace sumfire {

class PopupManagerModel;

class BasePopupModel : public BaseModel {
 public:
  enum class PopupModelState : std::int32_t {
    None = 0,
    InRequest = 1,
    Unfocussed = 2,
    Focussed = 3,
    Closed = 4
  };

  engine::Event<BasePopupModel*>& PopupStateChangedEvent() { return _popupStateChangedEvent; }
  // The manager it was requested from; none before the request and after closing.
  PopupManagerModel* GetPopupManagerModel() const { return _popupManagerModel.lock().get(); }
  std::shared_ptr<PopupManagerModel> PopupManager() const { return _popupManagerModel.lock(); }
  PopupModelState PopupState() const { return _popupState; }

  virtual std::string PopupModelID() const = 0;

  // Only the first call counts: keeps the manager, then Initialized().
  void Init(const std::shared_ptr<PopupManagerModel>& popupManagerModel);
  // From InRequest only: Unfocussed, then OnOpen().
  void Open();
  // From Unfocussed only: Focussed, then OnFocusChanged(true).
  void Focus();
  // From Focussed only: Unfocussed, then OnFocusChanged(false).
  void Unfocus();
  // Nothing when closed or when Closed may not be entered. Otherwise Unfocus(), Closed,
  // OnClose(), Clean().
  void Close();

 protected:
  BasePopupModel() = default;

  virtual void Initialized() {}
  virtual void OnOpen() {}
  virtual void OnClose() {}
  virtual void OnFocusChanged(bool focus) { (void)focus; }
  virtual void OnStateChanged(PopupModelState newState, PopupModelState oldState) {
    (void)newState;
    (void)oldState;
  }
  virtual bool CanEnterState(PopupModelState state) {
    (void)state;
    return true;
  }
  // Destroys the model (and through its link the view) and drops the manager.
  virtual void Clean();

  // False when the state is the same or may not be entered; otherwise stores it, calls
  // OnStateChanged and raises PopupStateChangedEvent.
  bool SetPopupState(PopupModelState newState);

 private:
  engine::EventSource<BasePopupModel*> _popupStateChangedEvent;
  std::weak_ptr<PopupManagerModel> _popupManagerModel;
  PopupModelState _popupState = PopupModelState::InRequest;
  bool _initialized = false;
};

const char* ToString(BasePopupModel::PopupModelState state);

}  // namespace sumfire
