#pragma once
// Multicast events.
//
// Rules (they match what the game's code expects of an event):
// - handlers run synchronously in subscription order;
// - a handler subscribed twice runs twice; each subscription has its own token;
// - a raise calls exactly the handlers subscribed when it began: one added during the raise
//   first runs in the next raise, one removed during the raise still runs in this one if it
//   had not run yet; a nested raise sees the list as it is when the nested raise begins;
// - the handler list is never erased from during a raise; it is compacted when the
//   outermost raise ends;
// - the handler list lives in shared state, so an owner destroyed by one of its own handlers
//   mid-raise does not pull the list out from under the running raise.
//
// Owners keep an `EventSource<...>` and hand out `Event<...>&`, so that only the owner raises.
//
// Subscribing returns a `Subscription`, an RAII token: its destructor (or `Reset`) removes
// exactly that subscription. A long-lived object keeps its tokens as members, so leaving
// unsubscribes. Because a removed handler still runs in a raise that had already begun, a
// handler whose object may be freed by an earlier handler of the same raise subscribes with a
// `Lifetime` (its object's `LifeToken`, `WeakSelf()`, behaviour or scene object): it is
// skipped once that life is over.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/lifetime.hpp"
#include "engine/core/log.hpp"

namespace sumfire::engine {

namespace detail {
// Whatever hands out subscriptions (an event's handler list, the application's frame steps).
struct SubscriptionTarget {
  virtual ~SubscriptionTarget() = default;
  virtual bool RemoveById(std::uint64_t id) = 0;
};

struct EventStateBase : SubscriptionTarget {
  int raiseDepth = 0;
  bool dirty = false;
  std::uint64_t stamp = 0;
  std::uint64_t nextId = 1;
};
}  // namespace detail

// RAII subscription: unsubscribes when destroyed or reset. Harmless when the event is gone.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::SubscriptionTarget> state, std::uint64_t id)
      : _state(std::move(state)), _id(id) {}
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      _state = std::move(other._state);
      _id = std::exchange(other._id, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto state = _state.lock()) state->RemoveById(_id);
    _state.reset();
    _id = 0;
  }
  bool Active() const { return !_state.expired() && _id != 0; }

 private:
  std::weak_ptr<detail::SubscriptionTarget> _state;
  std::uint64_t _id = 0;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : _state(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  virtual ~Event() = default;

  // Subscription token that unsubscribes on destruction.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    return Subscription(_state, AddHandler(std::move(handler)));
  }
  // A handler skipped once `life` is over (for a handler that may outlive its object). A
  // shared owner is kept in memory while its handler runs.
  [[nodiscard]] Subscription Subscribe(Lifetime life, Handler handler) {
    return Subscription(_state, AddHandler(std::move(handler), std::move(life)));
  }
  // Member function handler: `_sub = event.Subscribe<&Foo::OnThing>(this);`.
  template <auto Member, typename Object>
  [[nodiscard]] Subscription Subscribe(Object* object) {
    return Subscribe([object](Args... args) { (object->*Member)(std::forward<Args>(args)...); });
  }
  template <auto Member, typename Object>
  [[nodiscard]] Subscription Subscribe(Lifetime life, Object* object) {
    return Subscribe(std::move(life),
                     [object](Args... args) { (object->*Member)(std::forward<Args>(args)...); });
  }

  // Removes every subscription (their tokens then do nothing). For the owner's teardown.
  void Clear() {
    for (auto& entry : _state->entries)
      if (entry.removedStamp == 0) _state->MarkOnly(entry);
    _state->CompactIfIdle();
  }
  std::size_t Count() const {
    std::size_t n = 0;
    for (const auto& entry : _state->entries) n += entry.removedStamp == 0 ? 1 : 0;
    return n;
  }
  bool Empty() const { return Count() == 0; }

 protected:
  void RaiseImpl(bool catchEach, const char* what, Args... args) {
    std::shared_ptr<State> state = _state;  // keeps the list alive if the owner dies
    const std::uint64_t myStamp = ++state->stamp;
    const std::size_t count = state->entries.size();
    RaiseScope scope(*state);
    for (std::size_t i = 0; i < count; ++i) {
      const Entry& entry = state->entries[i];
      if (entry.addedStamp > myStamp) continue;
      if (entry.removedStamp != 0 && entry.removedStamp < myStamp) continue;
      // A guarded handler is skipped once its life is over; a shared owner stays in memory
      // while it runs.
      const Lifetime::Held held = entry.life.Hold();
      if (!held) continue;
      std::shared_ptr<Handler> fn = entry.fn;
      if (!catchEach) {
        (*fn)(args...);
        continue;
      }
      try {
        (*fn)(args...);
      } catch (const std::exception& e) {
        Log::Error(std::string("Exception in handler of ") + what + ": " + e.what());
      } catch (...) {
        Log::Error(std::string("Unknown exception in handler of ") + what);
      }
    }
  }

 private:
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<Handler> fn;
    Lifetime life;  // forever unless subscribed with a lifetime
    std::uint64_t addedStamp;
    std::uint64_t removedStamp = 0;
  };
  struct State final : detail::EventStateBase {
    std::vector<Entry> entries;
    void MarkRemoved(Entry& entry) {
      MarkOnly(entry);
      CompactIfIdle();
    }
    void MarkOnly(Entry& entry) {
      entry.removedStamp = ++stamp;
      dirty = true;
    }
    void CompactIfIdle() {
      if (raiseDepth == 0 && dirty) Compact();
    }
    bool RemoveById(std::uint64_t id) override {
      for (auto& entry : entries) {
        if (entry.id == id && entry.removedStamp == 0) {
          MarkRemoved(entry);
          return true;
        }
      }
      return false;
    }
    void Compact() {
      auto kept = std::stable_partition(entries.begin(), entries.end(),
                                        [](const Entry& e) { return e.removedStamp == 0; });
      // Handlers are freed after the list is whole again: a handler's captures may hold
      // tokens of this very event.
      std::vector<Entry> dropped(std::make_move_iterator(kept),
                                 std::make_move_iterator(entries.end()));
      entries.erase(kept, entries.end());
      dirty = false;
    }
  };
  struct RaiseScope {
    explicit RaiseScope(State& s) : state(s) { ++state.raiseDepth; }
    ~RaiseScope() {
      if (--state.raiseDepth == 0 && state.dirty) state.Compact();
    }
    State& state;
  };

  std::uint64_t AddHandler(Handler handler, Lifetime life = {}) {
    const std::uint64_t id = _state->nextId++;
    // A handler added now must not run in a raise that has already begun.
    _state->entries.push_back(
        Entry{id, std::make_shared<Handler>(std::move(handler)), std::move(life), ++_state->stamp});
    return id;
  }

  std::shared_ptr<State> _state;
};

// The owner's side of an event: it can raise.
template <typename... Args>
class EventSource : public Event<Args...> {
 public:
  // Exceptions from handlers propagate to the caller (the remaining handlers do not run).
  void Raise(Args... args) { this->RaiseImpl(false, nullptr, args...); }
  // Each handler runs under its own guard: an exception is logged as an error and the
  // remaining handlers still run. For events raised from the frame loop.
  void RaiseGuarded(const char* what, Args... args) { this->RaiseImpl(true, what, args...); }
};

}  // namespace sumfire::engine
