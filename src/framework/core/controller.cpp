/*
 * Joins one model to one view and later takes the pair apart. The constructor only checks and
 * records both sides; Setup then hands the link to each of them, which needs the shared handle
 * that exists once make_shared has returned. Destroy runs both teardowns in a fixed order and then
 * forgets the pair.
 */
#include "framework/core/controller.hpp"

#include <stdexcept>

#include "engine/core/format.hpp"
#include "framework/core/method_permitter.hpp"
#include "framework/core/mvc_util.hpp"

namespace sumfire {

namespace {
// Gives "null" when there is no link, when the link is not a Controller, or when its view is gone,
// so building the error text cannot fail on a missing side.
std::string ViewText(const IAbstractController* link) {
  const auto* controller = dynamic_cast<const Controller*>(link);
  const IView* view = controller ? controller->CoreView() : nullptr;
  return view ? view->ToString() : std::string("null");
}
std::string ModelText(const IMethodPermitter* link) {
  const auto* controller = dynamic_cast<const Controller*>(link);
  auto model = controller ? controller->CoreModel() : nullptr;
  return model ? model->ToString() : std::string("null");
}
}  // namespace

Controller::Controller(PrivateTag, IModel& model, IView& view) {
  if (MVCUtil::HasView(model)) {
    throw std::logic_error(engine::Format("{0} already has view {1} connected to it!",
                                          model.ToString(),
                                          ViewText(model.LinkingController().get())));
  }
  if (MVCUtil::HasModel(view)) {
    throw std::logic_error(engine::Format("{0} already has model {1} connected to it!",
                                          view.ToString(),
                                          ModelText(view.LinkingController().get())));
  }
  // The link holds the model weakly, so a model without a shared owner would look gone from the
  // start and Destroy would skip its teardown.
  if (model.WeakModel().expired()) {
    throw std::logic_error(
        engine::Format("{0} is not shared: create models with MakeModel", model.ToString()));
  }
  _coreModel = model.WeakModel();
  _coreView = ViewHandle(&view);
}

std::shared_ptr<Controller> Controller::Link(IModel& model, IView& view) {
  auto controller = std::make_shared<Controller>(PrivateTag{}, model, view);
  controller->Setup(model, view);
  return controller;
}

void Controller::Setup(IModel& model, IView& view) {
  // These two handles keep the link and the model alive while the setup handlers run, even if one
  // of them destroys the pair.
  std::shared_ptr<Controller> self = shared_from_this();
  std::shared_ptr<IModel> keepModel = _coreModel.lock();
  view.PreSetupView(self);
  model.SetupModel(self);
  // Looked up again because the model's setup handlers may have torn down the link or freed the
  // view.
  if (IView* live = _coreView.Get()) live->SetupView();
  _controllerSetupEvent.Raise(this);
}

bool Controller::TryLink(IModel& model, IView& view, std::shared_ptr<Controller>& controller) {
  if (MVCUtil::HasView(model)) {
    controller = std::dynamic_pointer_cast<Controller>(model.LinkingController());
    return false;
  }
  // If Link throws, the caller's handle keeps its earlier value.
  controller = Link(model, view);
  return true;
}

bool Controller::TryLink(IModel& model, IView& view) {
  std::shared_ptr<Controller> ignored;
  return TryLink(model, view, ignored);
}

std::shared_ptr<sumfire::MethodPermitter> Controller::GetMethodPermitter() const {
  auto model = _coreModel.lock();
  return model ? model->GetMethodPermitter() : nullptr;
}

void Controller::Destroy() {
  // The model's Destroy can call back into this link; the flag ends that inner call and lets the
  // outer one finish.
  if (_destroying) return;
  std::shared_ptr<Controller> self = weak_from_this().lock();
  _destroying = true;
  if (IView* view = _coreView.Get()) view->PreDestroyView();
  if (auto model = _coreModel.lock()) {
    // The first call finishes the model's first phase when the link was destroyed directly;
    // otherwise it is the teardown and the second call does nothing.
    model->Destroy();
    model->Destroy();
  }
  if (IView* view = _coreView.Get()) view->DestroyView();
  _coreModel.reset();
  _coreView.Reset();
  _destroying = false;
}

}  // namespace sumfire
