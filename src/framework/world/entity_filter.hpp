#pragma once
// A live, shared selection of the tracked entities of class T that pass a set of rules.
// TrackedEvent is raised when an entity starts to match, UntrackedEvent when it stops
// matching or leaves the tracker (a destroyed entity leaves before its components go).
//
// Filters with equal rules are shared: Create hands out the same filter and counts its users;
// every user calls Clean() once when done. When the last use is released the filter empties
// itself and refuses everything; further Clean() calls do nothing.
//
// Cost of a change on a tracked entity: every live filter re-evaluates its rules (no
// allocation) and looks the entity up in its own index; only a filter whose membership
// changes does more.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/core/model_holder.hpp"
#include "framework/world/entity_model.hpp"
#include "framework/world/entity_tracker.hpp"
#include "framework/world/filter_rules.hpp"

namespace sumfire {

template <typename T>
class EntityFilter final : public ModelHolder<T> {
  static_assert(std::is_base_of_v<EntityModel, T>, "filters select entities");
  struct PrivateTag {};

 public:
  // A shared filter with the rules of FilterRules::CreateNoTagsFilter().
  static std::shared_ptr<EntityFilter> Create() {
    return Create(FilterRules::CreateNoTagsFilter());
  }
  // The live filter of class T with equal rules (one more use), or a new one.
  static std::shared_ptr<EntityFilter> Create(const FilterRules& rules) {
    auto& cached = CachedFilters();
    for (auto it = cached.rbegin(); it != cached.rend(); ++it) {
      if ((*it)->_filterRules.Equals(rules)) {
        ++ReferenceCounter()[it->get()];
        return *it;
      }
    }
    auto filter = std::make_shared<EntityFilter>(PrivateTag{}, rules);
    ReferenceCounter()[filter.get()] = 1;
    cached.push_back(filter);
    filter->Start(filter);
    return filter;
  }

  EntityFilter(PrivateTag, FilterRules rules) : _filterRules(std::move(rules)) {}

  const FilterRules& GetFilterRules() const { return _filterRules; }
  // Number of users of a live filter; 0 once released.
  int UseCount() const {
    auto& counter = ReferenceCounter();
    auto it = counter.find(this);
    return it == counter.end() ? 0 : it->second;
  }
  bool IsReleased() const { return _released; }

  // Releases one use. The last release unsubscribes the filter and untracks every entity
  // (last to first, raising UntrackedEvent). Calls beyond the number of users do nothing.
  void Clean() override {
    if (_released) return;
    auto& counter = ReferenceCounter();
    auto it = counter.find(this);
    if (it == counter.end()) return;
    if (--it->second > 0) return;
    counter.erase(it);
    _released = true;
    std::shared_ptr<EntityFilter> keepAlive;
    auto& cached = CachedFilters();
    auto found =
        std::find_if(cached.begin(), cached.end(),
                     [this](const std::shared_ptr<EntityFilter>& f) { return f.get() == this; });
    if (found != cached.end()) {
      keepAlive = *found;
      cached.erase(found);
    }
    _subscriptions.clear();
    _members.clear();
    ModelHolder<T>::Clean();
  }

  // Live filters of class T (for tools and tests).
  static std::size_t LiveFilterCount() { return CachedFilters().size(); }

 private:
  // Filters keep their own membership consistent with their rules; nobody else tracks.
  using ModelHolder<T>::Track;
  using ModelHolder<T>::Untrack;

  static std::vector<std::shared_ptr<EntityFilter>>& CachedFilters() {
    static std::vector<std::shared_ptr<EntityFilter>> filters;
    return filters;
  }
  static std::unordered_map<const EntityFilter*, int>& ReferenceCounter() {
    static std::unordered_map<const EntityFilter*, int> counter;
    return counter;
  }

  // Handlers hold the filter weakly: a filter released (and freed) while the tracker is
  // raising is simply skipped.
  void Start(const std::shared_ptr<EntityFilter>& self) {
    EntityTracker& tracker = EntityTracker::Instance();
    const engine::Lifetime life = engine::Lifetime::Of(self);
    auto evaluate = [this](EntityModel* e, auto&&...) { Evaluate(e); };
    _subscriptions.push_back(
        tracker.TrackedEvent().Subscribe(life, [this](EntityModel* e) { OnTracked(e); }));
    _subscriptions.push_back(
        tracker.UntrackedEvent().Subscribe(life, [this](EntityModel* e) { Leave(e); }));
    _subscriptions.push_back(tracker.EntityAddedTagEvent().Subscribe(life, evaluate));
    _subscriptions.push_back(tracker.EntityRemovedTagEvent().Subscribe(life, evaluate));
    _subscriptions.push_back(tracker.EntityAddedComponentEvent().Subscribe(life, evaluate));
    _subscriptions.push_back(tracker.EntityRemovedComponentEvent().Subscribe(life, evaluate));
    _subscriptions.push_back(
        tracker.EntityChangedEnabledStateOfComponentEvent().Subscribe(life, evaluate));
    for (const std::shared_ptr<EntityModel>& entity : tracker.GetAll()) {
      if (_released) break;
      OnTracked(entity.get());
    }
  }

  bool IsMember(const EntityModel* entity) {
    auto it = _members.find(entity);
    if (it == _members.end()) return false;
    if (it->second.weak.expired()) {  // freed without leaving; the address may be reused
      _members.erase(it);
      return false;
    }
    return true;
  }

  void Enter(T* entity) {
    if (_released || IsMember(entity)) return;
    _members.emplace(entity, Member{entity, entity->WeakSelf()});
    if (!Track(entity)) _members.erase(entity);
  }

  void Leave(EntityModel* entity) {
    if (_released || !IsMember(entity)) return;
    auto it = _members.find(entity);
    T* typed = it->second.typed;
    _members.erase(it);
    Untrack(typed);
  }

  void OnTracked(EntityModel* entity) {
    if (_released || entity == nullptr || entity->IsDestroyed()) return;
    T* typed = dynamic_cast<T*>(entity);
    if (typed != nullptr && _filterRules.HasFilterPermission(*entity)) Enter(typed);
  }

  void Evaluate(EntityModel* entity) {
    if (_released || entity == nullptr) return;
    T* typed = dynamic_cast<T*>(entity);
    if (typed == nullptr) return;
    // A relay still under way for an entity that was destroyed meanwhile never admits it.
    if (!entity->IsDestroyed() && _filterRules.HasFilterPermission(*entity)) {
      Enter(typed);
    } else {
      Leave(entity);
    }
  }

  FilterRules _filterRules;
  bool _released = false;
  std::vector<engine::Subscription> _subscriptions;
  struct Member {
    T* typed;
    std::weak_ptr<BaseModel> weak;
  };
  std::unordered_map<const EntityModel*, Member> _members;
};

}  // namespace sumfire
