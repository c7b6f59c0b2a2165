#include "framework/core/base_view.hpp"

#include "framework/core/type.hpp"

namespace sumfire {

void BaseView::PreSetupView(const std::shared_ptr<IMethodPermitter>& controller) {
  // A link whose controller is gone (its model was freed without a teardown) no longer counts.
  if (_linked && !_linkingController.expired()) return;
  _linkingController = controller;
  _linked = controller != nullptr;
  OnPreViewReady();
}

void BaseView::SetupView() {
  OnViewReady();
}

void BaseView::DestroyView() {
  if (!_linked) return;
  OnViewDestroy();
  _viewDestroyedEvent.Raise(this);
  _linkingController.reset();
  _linked = false;
}

std::string BaseView::ToString() const {
  return detail::ReadableTypeName(typeid(*this));
}

}  // namespace sumfire
