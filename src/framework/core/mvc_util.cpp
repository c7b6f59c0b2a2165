/*
 * Answers whether a model or view has its counterpart by going through its link, and delivers a
 * model's view to a callback once there is one. The wait moves through up to two subscriptions,
 * first the model's ready event and then the link's setup event, skipping the stages already
 * passed. The waiting process has no other lasting owner than the handlers it subscribes.
 */
#include "framework/core/mvc_util.hpp"

#include <cstdint>

namespace sumfire {

bool MVCUtil::HasView(const IModel& model) {
  auto link = model.LinkingController();
  return link != nullptr && link->HasView();
}

bool MVCUtil::HasModel(const IView& view) {
  auto link = view.LinkingController();
  // A missing link, or one that is not a Controller, becomes a null pointer here, which the
  // overload answers with false.
  return HasModel(dynamic_cast<const Controller*>(link.get()));
}

namespace {

// Carries out the waiting form of GetView: model ready, then the link's setup event.
class MVCUtilViewWaitProcess : public std::enable_shared_from_this<MVCUtilViewWaitProcess> {
 public:
  explicit MVCUtilViewWaitProcess(std::function<void(IView*)> callback)
      : _callback(std::move(callback)) {}

  void Start(BaseModel& model) {
    _model = model.WeakSelf();
    auto self = shared_from_this();
    // The subscription owns the process until it is done.
    _readySubscription =
        model.ModelReadyEvent().Subscribe([self](BaseModel* ready) { self->OnModelReady(ready); });
    auto link = model.LinkingController();
    if (link && link->HasView()) {
      _readySubscription.Reset();
      Call(dynamic_cast<Controller*>(link.get()));
      return;
    }
    // A link without a view means the ready stage is already behind, so the process goes straight
    // to waiting for setup.
    if (link) OnModelReady(&model);
  }

 private:
  void OnModelReady(BaseModel* model) {
    if (model == nullptr || !_callback) return;
    _readySubscription.Reset();
    auto link = model->LinkingController();
    if (!link) return;
    auto self = shared_from_this();
    _link = link;
    _setupSubscription = link->ControllerSetupEvent().Subscribe(
        [self](IAbstractController* controller) { self->OnControllerSetup(controller); });
  }

  void OnControllerSetup(IAbstractController* controller) {
    // Holds the process through the rest of this method, since resetting the subscription can
    // release the handler that owns it.
    auto self = shared_from_this();
    _setupSubscription.Reset();
    _link.reset();
    Call(dynamic_cast<Controller*>(controller));
  }

  void Call(Controller* controller) {
    // Taken out of the member before the call, so the callback runs at most once even if it leads
    // back here.
    auto callback = std::move(_callback);
    _callback = nullptr;
    if (callback) callback(controller ? controller->CoreView() : nullptr);
  }

  std::function<void(IView*)> _callback;
  std::weak_ptr<BaseModel> _model;
  std::weak_ptr<IAbstractController> _link;
  // The handlers own the process; the tokens do not own the handlers.
  engine::Subscription _readySubscription;
  engine::Subscription _setupSubscription;
};

}  // namespace

void MVCUtil::WaitForView(BaseModel& model, std::function<void(IView*)> callback) {
  // For a destroyed model the callback is dropped without being called.
  if (!callback || model.IsDestroyed()) return;
  auto process = std::make_shared<MVCUtilViewWaitProcess>(std::move(callback));
  process->Start(model);
}

}  // namespace sumfire
