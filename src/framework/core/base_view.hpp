#pragma once
// A plain view: an object owned by whoever created it (a member, a unique_ptr, a
// shared_ptr; all are fine). It refers to its link weakly. Freeing a linked view is safe:
// the link notices (ViewHandle) and no longer calls it.

#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "framework/core/interfaces.hpp"

namespace sumfire {

class BaseView : public IView {
 public:
  BaseView() = default;
  ~BaseView() override = default;

  // (view) while the view is torn down, after OnViewDestroy.
  engine::Event<BaseView*>& ViewDestroyedEvent() { return _viewDestroyedEvent; }

  // The link, or none when not linked (or when the link is gone).
  std::shared_ptr<IMethodPermitter> LinkingController() const override {
    return _linkingController.lock();
  }
  // Whether a link was stored and not yet dropped by DestroyView.
  bool IsLinked() const { return _linked; }

  virtual void PreDestroyView() override {}
  // When not linked yet: stores the link and runs OnPreViewReady; otherwise nothing.
  virtual void PreSetupView(const std::shared_ptr<IMethodPermitter>& controller) override;
  // When linked: OnViewDestroy, ViewDestroyedEvent, then the link is dropped; else nothing.
  virtual void DestroyView() override;
  // Runs OnViewReady.
  virtual void SetupView() override;
  std::string ToString() const override;

 protected:
  virtual void OnPreViewReady() {}
  virtual void OnViewReady() {}
  virtual void OnViewDestroy() {}

 private:
  engine::EventSource<BaseView*> _viewDestroyedEvent;
  std::weak_ptr<IMethodPermitter> _linkingController;
  bool _linked = false;
};

}  // namespace sumfire
