/*
 * Gives a scene object's behaviour the life cycle of a view by forwarding link, setup and teardown
 * calls to an inner BaseView and running its own hooks around them. Teardown enters through
 * DestroyView or through OnDestroyed, and the _selfSceneObjectDestroy flag tells the second that
 * the view itself asked for the removal. Once the inner view is dropped, a repeated DestroyView
 * does nothing.
 */
#include "framework/core/mono_base_view.hpp"

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "framework/core/base_model.hpp"

namespace sumfire {

MonoBaseView::MonoBaseView() : _baseView(std::make_unique<BaseView>()) {}

// The copy gets its own inner view; the event handlers and the destroy flag are not copied and
// start fresh.
MonoBaseView::MonoBaseView(const MonoBaseView& other)
    : engine::Behaviour(other), IView(other), _baseView(std::make_unique<BaseView>()) {}

MonoBaseView::~MonoBaseView() = default;

std::shared_ptr<IMethodPermitter> MonoBaseView::LinkingController() const {
  return _baseView ? _baseView->LinkingController() : nullptr;
}

void MonoBaseView::PreDestroyView() {
  if (_baseView) _baseView->PreDestroyView();
}

void MonoBaseView::DestroyView() {
  if (!_baseView || !_baseView->IsLinked()) return;
  _baseView->DestroyView();
  _viewDestroyedEvent.Raise(this);
  OnViewDestroy();
  ViewDestruction();
  _baseView.reset();
}

void MonoBaseView::PreSetupView(const std::shared_ptr<IMethodPermitter>& controller) {
  if (!_baseView || _baseView->LinkingController() != nullptr) return;
  _baseView->PreSetupView(controller);
  OnPreViewReady();
}

void MonoBaseView::SetupView() {
  if (_baseView) _baseView->SetupView();
  OnViewReady();
}

void MonoBaseView::ViewDestruction() {
  engine::SceneObject* object = ObjectOrNull();
  if (object == nullptr || object->IsDestroyed()) return;
  // Set before Destroy, because OnDestroyed reads the flag to skip the engine-side teardown and
  // its two hooks.
  _selfSceneObjectDestroy = true;
  object->Destroy();
}

std::string MonoBaseView::ToString() const {
  const std::string className = detail::ReadableTypeName(typeid(*this));
  engine::SceneObject* object = ObjectOrNull();
  return object ? object->Name() + " (" + className + ")" : className;
}

void MonoBaseView::OnCreated() {
  if (engine::Application* app = App()) DeferredRelease::Of(*app);
}

void MonoBaseView::OnDestroyed() {
  if (_selfSceneObjectDestroy) return;
  PreEngineViewDestruction();
  DestroyView();
  PostEngineViewDestruction();
  // Whatever happened above, the inner view is gone now.
  _baseView.reset();
}

}  // namespace sumfire
