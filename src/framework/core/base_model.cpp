#include "framework/core/base_model.hpp"

#include <vector>

#include "engine/core/application.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/method_permitter.hpp"

namespace sumfire {

namespace detail {
namespace {
struct PendingEntry {
  std::weak_ptr<void> owner;
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  bool claimed = false;
};
thread_local std::vector<PendingEntry> pendingModelSelves;
}  // namespace

void PushPendingModelSelf(std::weak_ptr<void> owner, const void* storage, std::size_t size) {
  const auto begin = reinterpret_cast<std::uintptr_t>(storage);
  pendingModelSelves.push_back(PendingEntry{std::move(owner), begin, begin + size, false});
}

void PopPendingModelSelf() {
  if (!pendingModelSelves.empty()) pendingModelSelves.pop_back();
}

std::weak_ptr<void> ClaimPendingModelSelf(const void* self) {
  if (pendingModelSelves.empty()) return {};
  PendingEntry& entry = pendingModelSelves.back();
  const auto address = reinterpret_cast<std::uintptr_t>(self);
  // Only the model being built in that storage (not one its constructor happens to create).
  if (entry.claimed || address < entry.begin || address >= entry.end) return {};
  entry.claimed = true;
  return entry.owner;
}
}  // namespace detail

std::shared_ptr<DeferredRelease> DeferredRelease::Shared(engine::Application& app) {
  if (auto existing = app.SharedService<DeferredRelease>()) return existing;
  auto queue = std::make_shared<DeferredRelease>();
  queue->_flush = app.AddPhaseHandler(
      engine::FramePhase::Destroy, "DeferredRelease",
      [raw = queue.get()](engine::Application&, const engine::FrameInfo&) { raw->Flush(); });
  app.SetService(queue);
  return queue;
}

void DeferredRelease::Hold(std::shared_ptr<void> object) {
  if (object) _held.push_back(std::move(object));
}

void DeferredRelease::Flush() {
  std::vector<std::shared_ptr<void>> releasing;
  releasing.swap(_held);
  releasing.clear();
}

BaseModel::BaseModel() {
  if (auto owner = detail::ClaimPendingModelSelf(this).lock()) {
    _weakSelf = std::shared_ptr<BaseModel>(owner, this);
  }
  _methodPermitter = std::make_shared<sumfire::MethodPermitter>();
  _components =
      std::make_shared<ModelComponents>(this, [this](ModelComponents::ModelComponentsAction action,
                                                     Type type, BaseModelComponent* instance) {
        return ComponentActionValidation(action, type, instance);
      });
  _componentSubscriptions[0] =
      _components->AddedComponentEvent().Subscribe<&BaseModel::OnAddedComponent>(this);
  _componentSubscriptions[1] =
      _components->RemovedComponentEvent().Subscribe<&BaseModel::OnRemovedComponent>(this);
  _componentSubscriptions[2] = _components->ChangedComponentEnabledStateEvent()
                                   .Subscribe<&BaseModel::OnChangedComponentEnabledState>(this);
}

BaseModel::~BaseModel() {
  // Freed without a teardown (or the container is still held elsewhere): the container must
  // never call back into this model.
  for (auto& subscription : _componentSubscriptions) subscription.Reset();
  if (_components) {
    _components->DetachFromModel();
  }
}

engine::Application* BaseModel::App() const {
  const auto* controller = dynamic_cast<const Controller*>(_linkingController.get());
  const IView* view = controller ? controller->CoreView() : nullptr;
  return view ? view->ViewApplication() : nullptr;
}

std::weak_ptr<IModel> BaseModel::WeakModel() const {
  return _weakSelf;
}

void BaseModel::SetupModel(const std::shared_ptr<IAbstractController>& controller) {
  // A torn-down model is never set up again.
  if (_linkingController || _isDestroyed || !_components) return;
  auto keepAlive = SharedSelf();
  _isDestroyed = false;
  _linkingController = controller;
  if (engine::Application* app = App()) _releaseQueue = DeferredRelease::Shared(*app);
  _isSetUp = true;
  _components->SignalReady();
  OnModelReady();
  _modelReadyEvent.Raise(this);
}

void BaseModel::Destroy() {
  if (_isDestroyed) return;
  if (!_internalDestroyCalled) {
    _internalDestroyCalled = true;
    if (_linkingController) {
      std::shared_ptr<IAbstractController> link = _linkingController;
      auto keepAlive = SharedSelf();
      link->Destroy();
    }
    return;
  }
  Teardown();
}

void BaseModel::Teardown() {
  std::shared_ptr<BaseModel> keepAlive = SharedSelf();
  // The queue of the application the model lives in: that of its scene-object view, else
  // the one it was linked in, while that application lasts.
  engine::Application* app = App();
  std::shared_ptr<DeferredRelease> queue =
      app != nullptr ? DeferredRelease::Shared(*app) : _releaseQueue.lock();
  auto keep = [this, &queue](std::shared_ptr<void> part) {
    if (!part) return;
    if (queue)
      queue->Hold(std::move(part));
    else
      _tornDownParts.push_back(std::move(part));
  };
  _isDestroyed = true;
  // Teardown always completes: a failing handler is logged, the others still run.
  _destroyEvent.RaiseGuarded("DestroyEvent", this);
  OnModelDestroy();
  for (auto& subscription : _componentSubscriptions) subscription.Reset();
  // The container stays the model's until its clean returns: a component's Disabled() or
  // Removed() hook still finds the siblings not yet removed through Parent()->GetComponent.
  std::shared_ptr<ModelComponents> components = _components;
  if (components) {
    components->Clean();
    keep(components);
  }
  _components.reset();
  if (_methodPermitter) _methodPermitter->Clear();
  keep(std::move(_linkingController));
  _linkingController.reset();
  keep(std::move(_methodPermitter));
  _methodPermitter.reset();
  // Without an application the model goes when its last owner lets go.
  if (queue) queue->Hold(keepAlive);
}

bool BaseModel::TryIsEnabledCheck(Type type, bool& isEnabled) {
  if (!_components) {
    isEnabled = false;
    return false;
  }
  return _components->TryIsEnabledCheck(type, isEnabled);
}

void BaseModel::SetComponentEnabledState(Type type, bool enabledState) {
  if (auto components = _components) components->SetComponentEnabledState(type, enabledState);
}

bool BaseModel::ComponentActionValidation(ModelComponents::ModelComponentsAction, Type,
                                          BaseModelComponent*) {
  return true;
}

void BaseModel::OnAddedComponent(BaseModelComponent* component) {
  auto keepAlive = SharedSelf();
  _addedComponentToModelEvent.Raise(this, component);
}

void BaseModel::OnRemovedComponent(BaseModelComponent* component) {
  auto keepAlive = SharedSelf();
  _removedComponentFromModelEvent.Raise(this, component);
}

void BaseModel::OnChangedComponentEnabledState(BaseModelComponent* component, bool enabledState) {
  auto keepAlive = SharedSelf();
  _changedComponentEnabledStateFromModelEvent.Raise(this, component, enabledState);
}

}  // namespace sumfire
