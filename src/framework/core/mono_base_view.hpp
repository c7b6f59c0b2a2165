#pragma once
// A view that is a behaviour of an engine scene object. It wraps a plain `BaseView` (the
// inner view, created with the behaviour) and adds the scene object's own destruction.
//
// Ownership: the behaviour is owned by its scene object (the engine); the link refers to it
// through a ViewHandle, so a freed view is never called.
//
// Two ways to end:
// - through the link (its model is destroyed): DestroyView tears the view down and then
//   `ViewDestruction()` removes the scene object (derived views may animate away first);
// - by the engine destroying the scene object (a scene unload, a parent destroyed): unless
//   the view asked for it itself, `PreEngineViewDestruction()`, `DestroyView()`,
//   `PostEngineViewDestruction()` run. Only the view side is torn down: the model lives on and
//   keeps its link (`MVCUtil::HasView(model)` stays true).
// After either, the inner view is gone and the view reports no link.

#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "framework/core/base_view.hpp"
#include "framework/core/interfaces.hpp"

namespace sumfire {

class MonoBaseView : public engine::Behaviour, public IView {
 public:
  ~MonoBaseView() override;
  MonoBaseView& operator=(const MonoBaseView&) = delete;

  // (view) while the view is torn down, before OnViewDestroy.
  engine::Event<MonoBaseView*>& ViewDestroyedEvent() { return _viewDestroyedEvent; }

  // The inner view's link; none once the inner view is gone.
  std::shared_ptr<IMethodPermitter> LinkingController() const override;
  engine::Application* ViewApplication() const override { return App(); }
  void PreDestroyView() override;
  // When linked: the inner view's teardown, ViewDestroyedEvent, OnViewDestroy,
  // ViewDestruction, then the inner view is dropped. Otherwise nothing.
  void DestroyView() override;
  // When the inner view has no link: links it, then OnPreViewReady.
  void PreSetupView(const std::shared_ptr<IMethodPermitter>& controller) override;
  // The inner view's OnViewReady, then this view's.
  void SetupView() override;
  // "ObjectName (ClassName)".
  std::string ToString() const override;

  bool HasInnerView() const { return _baseView != nullptr; }
  bool SelfSceneObjectDestroy() const { return _selfSceneObjectDestroy; }

 protected:
  MonoBaseView();
  // A template copy: a fresh, unlinked view with the same settings.
  MonoBaseView(const MonoBaseView& other);

  // Removes the scene object (marking that the view asked for it). Override to animate away
  // first; call MonoBaseView::ViewDestruction() (or destroy the object) when done.
  virtual void ViewDestruction();
  virtual void OnPreViewReady() {}
  virtual void OnViewReady() {}
  virtual void OnViewDestroy() {}
  virtual void PreEngineViewDestruction() {}
  virtual void PostEngineViewDestruction() {}

  // Engine hooks. Derived views that override them call these first.
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  engine::EventSource<MonoBaseView*> _viewDestroyedEvent;
  std::unique_ptr<BaseView> _baseView;
  bool _selfSceneObjectDestroy = false;
};

}  // namespace sumfire
