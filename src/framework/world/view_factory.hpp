#pragma once
// View factories create views for entities: a factory watches an entity filter and, while
// automatic, creates and links a view for every entity that enters it and has no view yet.
// The link is made at once, so an entity view has placed its scene object before
// CreatedViewForModelEvent is raised.
//
// BaseMonoViewFactory is the scene-object form: a behaviour that copies a template view into
// the scene for each entity. Once its scene object is gone it refuses quietly.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/interfaces.hpp"
#include "framework/core/mvc_util.hpp"
#include "framework/world/entity_filter.hpp"
#include "framework/world/filter_rules.hpp"

namespace sumfire {

template <typename M, typename V>
class BaseViewFactory {
  static_assert(std::is_base_of_v<EntityModel, M>, "factories create views for entities");
  static_assert(std::is_base_of_v<IView, V>, "factories create views");

 public:
  explicit BaseViewFactory(bool automaticState)
      : BaseViewFactory(automaticState, FilterRules::CreateNoTagsFilter()) {}
  BaseViewFactory(bool automaticState, const FilterRules& rules)
      : _factoryFilter(EntityFilter<M>::Create(rules)) {
    SetAutomaticState(automaticState);
  }
  BaseViewFactory(const BaseViewFactory&) = delete;
  BaseViewFactory& operator=(const BaseViewFactory&) = delete;
  virtual ~BaseViewFactory() {
    _life.End();
    Release();
  }

  // (model, its new view)
  engine::Event<M*, V*>& CreatedViewForModelEvent() { return _createdViewForModelEvent; }

  bool IsAutomatic() const { return _isAutomatic; }
  // Turning it on does not create views for entities already in the filter.
  void SetAutomaticState(bool state) {
    if (state == _isAutomatic || !_factoryFilter) return;
    _isAutomatic = state;
    if (state) {
      _trackedSubscription = _factoryFilter->TrackedEvent().Subscribe(
          _life, [this](M* model) { CreateViewForModel(model); });
    } else {
      _trackedSubscription.Reset();
    }
  }

  // None when the model already has a view, is not valid for a view, or no view could be
  // made; otherwise the new, linked view.
  V* CreateViewForModel(M* model) {
    if (model == nullptr || _released || model->IsDestroyed()) return nullptr;
    if (MVCUtil::HasView(*model) || !IsModelValidForViewCreation(model)) return nullptr;
    const engine::Lifetime life = _life;
    std::shared_ptr<BaseModel> keepModel = model->SharedSelf();
    V* view = ConstructViewForModel(model);
    if (view == nullptr || !life.Alive()) return nullptr;
    Controller::Link(*model, *view);
    if (!life.Alive()) return view;
    _createdViewForModelEvent.Raise(model, view);
    return view;
  }

  // The entities of the factory's filter (none once released).
  const std::shared_ptr<EntityFilter<M>>& Filter() const { return _factoryFilter; }

  // Switches automatic mode off and releases the filter. Later calls do nothing.
  void Release() {
    if (_released) return;
    SetAutomaticState(false);
    _released = true;
    if (_factoryFilter) _factoryFilter->Clean();
    _factoryFilter.reset();
  }

 protected:
  virtual V* ConstructViewForModel(M* model) = 0;
  virtual bool IsModelValidForViewCreation(M* model) {
    (void)model;
    return true;
  }

 private:
  engine::EventSource<M*, V*> _createdViewForModelEvent;
  std::shared_ptr<EntityFilter<M>> _factoryFilter;
  bool _isAutomatic = false;
  bool _released = false;
  engine::Subscription _trackedSubscription;
  engine::LifeToken _life;
};

// The scene-object factory: V is a scene-object view (a behaviour). Concrete factories supply
// the template view for each model.
template <typename M, typename V>
class BaseMonoViewFactory : public engine::Behaviour {
  static_assert(std::is_base_of_v<engine::Behaviour, V>, "mono factories copy scene-object views");

 public:
  // The inner factory: copies the template into the factory's scene.
  class InnerMonoViewFactory final : public BaseViewFactory<M, V> {
   public:
    using TemplateGetter = std::function<const V*(M*)>;
    using Instantiator = std::function<V*(const V&)>;

    InnerMonoViewFactory(TemplateGetter templateGetter, Instantiator instantiator,
                         bool automaticState, const FilterRules& rules)
        : BaseViewFactory<M, V>(automaticState, rules),
          _templateGetter(std::move(templateGetter)),
          _instantiator(std::move(instantiator)) {}

   protected:
    // A new copy of the model's template in the scene; none without a getter or template.
    V* ConstructViewForModel(M* model) override {
      if (!_templateGetter || !_instantiator) return nullptr;
      const V* viewTemplate = _templateGetter(model);
      return viewTemplate != nullptr ? _instantiator(*viewTemplate) : nullptr;
    }

   private:
    TemplateGetter _templateGetter;
    Instantiator _instantiator;
  };

  BaseMonoViewFactory() = default;
  // A template copy: the settings, without an inner factory (it is built when created).
  BaseMonoViewFactory(const BaseMonoViewFactory& other)
      : engine::Behaviour(other), _initializeAsAutomatic(other._initializeAsAutomatic) {}
  ~BaseMonoViewFactory() override { DropFactory(); }

  // Set in the editor: whether the factory starts automatic.
  void SetInitializeAsAutomatic(bool automatic) { _initializeAsAutomatic = automatic; }
  bool InitializeAsAutomatic() const { return _initializeAsAutomatic; }

  // The inner factory; none before the scene object is created and once it is gone.
  InnerMonoViewFactory* Factory() const { return _factory.get(); }

  // None once the scene object is gone.
  V* CreateViewForModel(M* model) {
    return _factory ? _factory->CreateViewForModel(model) : nullptr;
  }

 protected:
  // The template to copy for this model.
  virtual const V* GetViewTemplateForModel(M* model) = 0;
  virtual void OnViewConstructedForModel(M* model, V* view) {
    (void)model;
    (void)view;
  }
  virtual FilterRules CreateFilterRulesForFactory() { return FilterRules::CreateNoTagsFilter(); }

  // Derived factories that override these call them first.
  void OnCreated() override {
    if (_factory) return;
    std::weak_ptr<engine::Behaviour> weak = weak_from_this();
    auto templateGetter = [weak, this](M* model) -> const V* {
      if (weak.expired() || IsDestroyed()) return nullptr;
      return GetViewTemplateForModel(model);
    };
    auto instantiator = [weak, this](const V& viewTemplate) -> V* {
      if (weak.expired() || IsDestroyed()) return nullptr;
      engine::Scene* scene = GetScene();
      if (scene == nullptr || scene->IsUnloaded()) return nullptr;
      return &scene->Instantiate(viewTemplate);
    };
    _factory = std::make_unique<InnerMonoViewFactory>(
        templateGetter, instantiator, _initializeAsAutomatic, CreateFilterRulesForFactory());
    _createdSubscription = _factory->CreatedViewForModelEvent().Subscribe(
        engine::Lifetime::Of(weak),
        [this](M* model, V* view) { OnViewConstructedForModel(model, view); });
  }
  void OnDestroyed() override { DropFactory(); }

 private:
  void DropFactory() {
    if (!_factory) return;
    std::unique_ptr<InnerMonoViewFactory> factory = std::move(_factory);
    factory->SetAutomaticState(false);
    _createdSubscription.Reset();
    factory->Release();
  }

  bool _initializeAsAutomatic = true;
  std::unique_ptr<InnerMonoViewFactory> _factory;
  engine::Subscription _createdSubscription;
};

}  // namespace sumfire
