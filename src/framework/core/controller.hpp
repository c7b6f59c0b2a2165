#pragma once
// The link between one model and one view.
//
// Ownership: the model owns its link (`BaseModel::LinkingController`); the link refers to
// the model weakly and to the view through a `ViewHandle` (it never calls a freed view);
// the view refers to the link weakly. Neither side owns the other.
//
// Creating a link: view.PreSetupView(link), model.SetupModel(link), view.SetupView(), then
// ControllerSetupEvent. Destroying it: view.PreDestroyView(), model.Destroy() (the teardown),
// view.DestroyView(), then the link forgets both sides.

#include <memory>

#include "engine/core/event.hpp"
#include "framework/core/interfaces.hpp"

namespace sumfire {

class Controller : public IAbstractController, public std::enable_shared_from_this<Controller> {
 public:
  // Links the pair. Throws std::logic_error "{0} already has view {1} connected to it!" when
  // the model is linked to a view, "{0} already has model {1} connected to it!" when the
  // view is linked to a model; nothing is changed then.
  static std::shared_ptr<Controller> Link(IModel& model, IView& view);
  static std::shared_ptr<Controller> Link(const std::shared_ptr<IModel>& model, IView& view) {
    return Link(*model, view);
  }
  // When the model has no view yet: links, gives the new link, returns true. Otherwise gives
  // the model's existing link (none when it is not a Controller) and returns false. The
  // view's side is not examined first: a view that is already linked throws as in Link.
  static bool TryLink(IModel& model, IView& view, std::shared_ptr<Controller>& controller);
  static bool TryLink(IModel& model, IView& view);

  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;
  ~Controller() override = default;

  engine::Event<IAbstractController*>& ControllerSetupEvent() override {
    return _controllerSetupEvent;
  }
  // Whether a view was set (it stays set when the engine destroys a scene-object view while
  // the model lives on).
  bool HasView() const override { return _coreView.IsSet(); }
  // The model's gate, or none when there is no model.
  std::shared_ptr<sumfire::MethodPermitter> GetMethodPermitter() const override;
  // Tears the view down around the model's teardown. Does nothing when both sides are gone.
  void Destroy() override;

  // The model, or none (after Destroy, or when it was freed).
  std::shared_ptr<IModel> CoreModel() const { return _coreModel.lock(); }
  bool HasModel() const { return !_coreModel.expired(); }
  // The view while it exists, or none.
  IView* CoreView() const { return _coreView.Get(); }

 private:
  struct PrivateTag {};

 public:
  Controller(PrivateTag, IModel& model, IView& view);

 private:
  void Setup(IModel& model, IView& view);

  engine::EventSource<IAbstractController*> _controllerSetupEvent;
  std::weak_ptr<IModel> _coreModel;
  ViewHandle _coreView;
  bool _destroying = false;
};

}  // namespace sumfire
