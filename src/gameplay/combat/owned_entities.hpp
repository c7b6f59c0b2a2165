#pragma once
// Keeps entities alive from their creation until they are destroyed (by themselves, a hit or
// anyone else): the owner of projectiles in flight and of spawned enemies. Dropping an entity
// costs no allocation; destroying the owner's entities destroys them all.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"
#include "framework/core/base_model.hpp"
#include "gameplay/combat/combat_globals.hpp"

namespace sumfire {

template <typename T>
class OwnedEntities {
 public:
  using DroppedHandler = std::function<void(T&)>;

  // `onDropped` (optional) sees each entity that left because it was destroyed, during its
  // teardown; DestroyAll does not report.
  explicit OwnedEntities(DroppedHandler onDropped = nullptr) : _onDropped(std::move(onDropped)) {}
  OwnedEntities(const OwnedEntities&) = delete;
  OwnedEntities& operator=(const OwnedEntities&) = delete;
  ~OwnedEntities() { DestroyAll(); }

  // Holds the entity until its DestroyEvent (an entity already torn down is not held).
  void Hold(std::shared_ptr<T> entity) {
    if (!entity || entity->IsDestroyed()) return;
    T* raw = entity.get();
    engine::Subscription destroyed =
        entity->DestroyEvent().Subscribe([this, raw](BaseModel*) { Drop(raw); });
    _held.push_back(Entry{std::move(entity), std::move(destroyed)});
  }
  std::size_t Count() const { return _held.size(); }
  // The held entities in the order of holding (valid until the next change).
  template <typename F>
  void ForEach(F&& visit) const {
    for (const Entry& entry : _held) visit(*entry.entity);
  }
  // The first held entity that passes the test, or none.
  template <typename F>
  T* Find(F&& test) const {
    for (const Entry& entry : _held)
      if (test(*entry.entity)) return entry.entity.get();
    return nullptr;
  }
  // Destroys every held entity, newest last.
  void DestroyAll() {
    std::vector<Entry> held = std::move(_held);
    _held.clear();
    for (Entry& entry : held) {
      entry.destroyed.Reset();
      DestroyNow(*entry.entity);
    }
  }
  // Room for that many entities, so that holding them later does not allocate.
  void Reserve(std::size_t count) { _held.reserve(count); }

 private:
  struct Entry {
    std::shared_ptr<T> entity;
    engine::Subscription destroyed;
  };
  void Drop(const T* raw) {
    auto it = std::find_if(_held.begin(), _held.end(),
                           [raw](const Entry& e) { return e.entity.get() == raw; });
    if (it == _held.end()) return;
    // The torn-down entity is held by its teardown while it runs (and by its application's
    // DeferredRelease until the end of the frame), so letting go here is safe.
    Entry dropped = std::move(*it);
    _held.erase(it);
    if (_onDropped) _onDropped(*dropped.entity);
  }
  DroppedHandler _onDropped;
  std::vector<Entry> _held;
};

}  // namespace sumfire
