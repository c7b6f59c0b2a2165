#pragma once
// The scene's popups: a queue of requested popups and a stack of open ones, the topmost of
// which has the focus. A request waits in the queue until no popup is open, or (stacked)
// opens at once on top of the open ones. The manager holds every queued and open popup alive
// until it closes.

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/event.hpp"
#include "framework/core/base_model.hpp"
#include "ui/popups/base_popup_model.hpp"

namespace sumfire {

class PopupManagerModel : public BaseModel {
 public:
  static constexpr const char* ALREADY_USED_MESSAGE =
      "Trying to Request an already used popup. Request denied.";

  PopupManagerModel() = default;

  engine::Event<BasePopupModel*>& PopupStateChangedEvent() { return _popupStateChangedEvent; }
  engine::Event<BasePopupModel*>& OpenedPopupEvent() { return _openedPopupEvent; }
  engine::Event<BasePopupModel*>& PopupFocussedEvent() { return _popupFocussedEvent; }
  engine::Event<BasePopupModel*>& PopupUnfocussedEvent() { return _popupUnfocussedEvent; }
  engine::Event<BasePopupModel*>& LastPopupClosedEvent() { return _lastPopupClosedEvent; }

  BasePopupModel* CurrentlyFocussedPopup() const { return _currentlyFocussedPopup; }
  int PopupsOpen() const { return static_cast<int>(_openPopups.size()); }
  int PopupsInQueue() const { return static_cast<int>(_requestedPopups.size()); }
  // The open popups, the topmost last.
  std::vector<BasePopupModel*> OpenPopups() const;

  // Queued behind the waiting ones, or (stack) in front of them and opened at once.
  void RequestPopup(const std::shared_ptr<BasePopupModel>& popupModel, bool stack = false);
  // Empties the queue, then closes the focussed popup until none has the focus.
  void CloseAll();

 protected:
  void OnModelDestroy() override;

 private:
  void OpenNextRequest();
  void RefreshFocus();
  void OnPopupStateChangedEvent(BasePopupModel* popup);

  engine::EventSource<BasePopupModel*> _popupStateChangedEvent;
  engine::EventSource<BasePopupModel*> _openedPopupEvent;
  engine::EventSource<BasePopupModel*> _popupFocussedEvent;
  engine::EventSource<BasePopupModel*> _popupUnfocussedEvent;
  engine::EventSource<BasePopupModel*> _lastPopupClosedEvent;

  BasePopupModel* _currentlyFocussedPopup = nullptr;
  std::vector<std::shared_ptr<BasePopupModel>> _openPopups;
  std::deque<std::shared_ptr<BasePopupModel>> _requestedPopups;
  std::unordered_map<const BasePopupModel*, engine::Subscription> _stateSubscriptions;
};

}  // namespace sumfire
